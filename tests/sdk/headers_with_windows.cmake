# Installs the build into a prefix and compiles two translation units against
# it, as a Windows host developer's own sources would: <windows.h> first and
# then every installed header, and every installed header first and then
# <windows.h>, followed by uses of the names a Windows program and the SDK
# both reach for.  <windows.h> comes in whole (no WIN32_LEAN_AND_MEAN, no
# NOMINMAX), so every macro it defines is there to collide with.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

file(GLOB_RECURSE headers RELATIVE ${prefix}/include/pavline ${prefix}/include/pavline/*.h)
list(SORT headers)
list(LENGTH headers count)
if(count LESS 30)
  message(FATAL_ERROR "the prefix holds ${count} headers under include/pavline, expected the whole SDK:\n${headers}")
endif()
set(sdk_includes "")
foreach(header IN LISTS headers)
  string(APPEND sdk_includes "#include \"${header}\"\n")
endforeach()

# Both sides' names in use after both sets of declarations.
set(uses [=[
static_assert(gui::RGBColor(1, 2, 3) == RGB(1, 2, 3));
static_assert(gui::GB2312Charset == GB2312_CHARSET && gui::AnsiCharset == ANSI_CHARSET &&
              gui::DefaultCharset == DEFAULT_CHARSET);
int UseBoth() {
  gui::TFont font;
  font.Charset = gui::GB2312Charset;
  LOGFONTW description{};
  description.lfCharSet = font.Charset;
  return description.lfCharSet + static_cast<int>(sizeof(pavline::TCVFrameParam)) +
         static_cast<int>(GetSystemMetrics(SM_CXSCREEN) > 0);
}
]=])

foreach(order windows_first sdk_first)
  if(order STREQUAL windows_first)
    set(text "#include <windows.h>\n${sdk_includes}${uses}")
  else()
    set(text "${sdk_includes}#include <windows.h>\n${uses}")
  endif()
  file(WRITE ${WORK_DIR}/${order}.cpp "${text}")
  run(${CXX_COMPILER} -std=c++20 -Wall -Wextra -Werror -fsyntax-only
      -I${prefix}/include/pavline ${WORK_DIR}/${order}.cpp)
  message(STATUS "${order}: ${count} headers and <windows.h> compile together")
endforeach()
