# Installs the build into a prefix, checks that the README's excerpts of
# examples/ are the files' own text, builds examples/ outside the source tree
# against that prefix only, runs the example host with the example module and
# checks that the module saw the fill, the lazy expansion ("1"), the menu pick
# ("2") and the double-click ("0@&@7").  Then builds the module once more with
# the flags pkg-config gives for the installed pavline.pc, and runs that too.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

# Every line must be in the output, in this order.
function(expect_lines output)
  set(rest "${output}")
  foreach(line IN LISTS ARGN)
    string(FIND "${rest}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "missing (in order): ${line}\n--- output ---\n${output}")
    endif()
    string(LENGTH "${line}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
  endforeach()
endfunction()

if(NOT BUILD_TYPE)
  set(BUILD_TYPE Release)
endif()
set(prefix ${WORK_DIR}/prefix)
set(src ${WORK_DIR}/src)
set(consumer ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# The Windows build's examples are cross-built with its toolchain and run under Wine
# (WINEPREFIX comes from the test's environment), finding the SDK's DLLs on WINEPATH.
# The host finds every DLL beside it: the examples copy Pavline_RUNTIME_DLLS there.
if(TARGET_WINDOWS)
  set(platform_binaries
      bin/Pavline.dll bin/cvsharemem.dll bin/CVPlatFormAPI.dll bin/ZIVIVodOVU.dll bin/pvwin32widgets.dll
      bin/libgcc_s_dw2-1.dll bin/libwinpthread-1.dll bin/libstdc++-6.dll lib/Pavline.def lib/libcvsharemem.dll.a
      lib/libpvwin32widgets.dll.a include/pavline/widgetset/win32/win32_widget_set.h
      share/pavline/cmake/mingw-i686.cmake)
  set(module_file libexample_module.dll)
  set(wine ${CMAKE_COMMAND} -E env WINEDEBUG=-all ${WINE})
  set(host_command ${wine} ${consumer}/example_host.exe)
  # The toolchain file the prefix holds, nothing of this repository.
  set(toolchain_option -DCMAKE_TOOLCHAIN_FILE=${prefix}/share/pavline/cmake/mingw-i686.cmake)
else()
  set(platform_binaries lib/libPavline.so lib/libcvsharemem.so lib/libCVPlatFormAPI.so lib/libZIVIVodOVU.so)
  set(module_file libexample_module.so)
  set(host_command ${consumer}/example_host)
  set(toolchain_option -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()

# 1. The SDK under a fresh prefix.
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(required
    ${platform_binaries}
    lib/libpvrecords.a lib/libpvgui.a lib/libpvkit.a lib/libpvhostappif.a
    include/pavline/abi/records.h include/pavline/abi/version.h include/pavline/gui/tree_view.h
    lib/cmake/Pavline/PavlineConfig.cmake share/pavline/schema/sqlite.sql)
  if(NOT EXISTS ${prefix}/${required})
    message(FATAL_ERROR "the install lacks ${required}")
  endif()
endforeach()
# The package names nothing in the source or build tree but the prefix itself: it stands alone.
file(GLOB package_files ${prefix}/lib/cmake/Pavline/*.cmake ${prefix}/lib/pkgconfig/*.pc)
foreach(package_file IN LISTS package_files)
  file(READ ${package_file} text)
  string(REPLACE "${prefix}" "<prefix>" text "${text}")
  foreach(tree ${SOURCE_DIR} ${BUILD_DIR})
    string(FIND "${text}" "${tree}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${package_file} names ${tree}")
    endif()
  endforeach()
endforeach()

# 2. The README shows the examples as they are: every block marked
#    "<!-- excerpt: FILE -->" is a verbatim piece of FILE, which is built below.
file(READ ${SOURCE_DIR}/README.md readme)
set(excerpts 0)
while(TRUE)
  string(FIND "${readme}" "<!-- excerpt: " at)
  if(at EQUAL -1)
    break()
  endif()
  math(EXPR at "${at} + 14")
  string(SUBSTRING "${readme}" ${at} -1 readme)
  string(FIND "${readme}" " -->" end)
  string(SUBSTRING "${readme}" 0 ${end} excerpt_file)
  string(FIND "${readme}" "\n```" fence)
  math(EXPR fence "${fence} + 4")
  string(SUBSTRING "${readme}" ${fence} -1 readme)
  string(FIND "${readme}" "\n" line_end)
  math(EXPR line_end "${line_end} + 1")
  string(SUBSTRING "${readme}" ${line_end} -1 readme)
  string(FIND "${readme}" "```" close)
  string(SUBSTRING "${readme}" 0 ${close} excerpt)
  string(SUBSTRING "${readme}" ${close} -1 readme)
  file(READ ${SOURCE_DIR}/${excerpt_file} source)
  string(FIND "${source}" "${excerpt}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "README.md shows a piece of ${excerpt_file} that the file does not hold:\n${excerpt}")
  endif()
  math(EXPR excerpts "${excerpts} + 1")
endwhile()
if(excerpts LESS 4)
  message(FATAL_ERROR "README.md marks ${excerpts} excerpts of examples/, expected 4")
endif()

# 3. The examples, copied out of the source tree and built against the prefix.
file(COPY ${SOURCE_DIR}/examples/ DESTINATION ${src})
run(${CMAKE_COMMAND} -S ${src} -B ${consumer} -G ${GENERATOR}
    ${toolchain_option}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
run(${CMAKE_COMMAND} --build ${consumer})

# 4. The host on a new database: the installed tables, the module's configuration.
set(module_saw
    "example module: slot 6 null: filled 3 nodes"
    "example module: slot 6 \"1\" on \"Reports\": 2 children"
    "example module: slot 6 \"2\" on \"Monthly\": runs function 501"
    "example module: slot 6 \"0@&@7\" on \"Monthly\": runs function 502"
    "example host: diagnostics: ExpandPavlineTree answered -1: the level \"two\" is not a decimal number"
    "example host: every step went as expected")
run(${host_command} ${WORK_DIR}/cmake.db ${consumer}/${module_file}
    ${prefix}/share/pavline/schema/sqlite.sql ${src}/module/configuration.sql)
expect_lines("${output}" "example host: Pavline SDK " ${module_saw})
message(STATUS "host and module built with find_package(Pavline):\n${output}")

# 5. Windows: the host that shows the tree in a SysTreeView32 through the installed
#    Win32 widget set, on the display the test runs with.  The Windows prefix has no
#    pkg-config files (the README says why).
if(TARGET_WINDOWS)
  foreach(dll IN ITEMS Pavline.dll cvsharemem.dll pvwin32widgets.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    if(NOT EXISTS ${consumer}/${dll})
      message(FATAL_ERROR "Pavline_RUNTIME_DLLS did not bring ${dll} beside the hosts")
    endif()
  endforeach()
  if(EXISTS ${prefix}/lib/pkgconfig)
    message(FATAL_ERROR "the Windows prefix holds pkg-config files, whose flags are ELF-only")
  endif()
  run(${wine} ${consumer}/example_win32_host.exe ${WORK_DIR}/win32.db ${consumer}/${module_file}
      ${prefix}/share/pavline/schema/sqlite.sql ${src}/module/configuration.sql)
  expect_lines("${output}" "example win32 host: a SysTreeView32 shows:" "Reports" "  Monthly" "  Yearly" "Archive"
               "example win32 host: the tree is on the screen")
  message(STATUS "the Win32 widget set's host:\n${output}")
  return()
endif()

# 6. The module once more, compiled with pkg-config's flags for pavline.pc (on Linux,
#    where a host developer builds with the system's pkg-config).
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config is missing (scripts/setup.sh installs it)")
endif()
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
# Every path pkg-config gives is the prefix's own, plainly spelled.
foreach(pc_file pavline pavline-host)
  if(NOT EXISTS ${prefix}/lib/pkgconfig/${pc_file}.pc)
    message(FATAL_ERROR "the install lacks lib/pkgconfig/${pc_file}.pc")
  endif()
endforeach()
set(pc_packages pavline pavline-host)
if(EXISTS ${prefix}/lib/pkgconfig/pavline-qtwidgets.pc)
  list(APPEND pc_packages pavline-qtwidgets)
elseif(EXISTS ${prefix}/lib/libpvqtwidgets.so)
  message(FATAL_ERROR "the Qt widget set is installed without its pavline-qtwidgets.pc")
endif()
foreach(package IN LISTS pc_packages)
  foreach(question --cflags --libs --variable=libdir --variable=includedir --variable=schemadir --variable=library)
    run(${PKG_CONFIG} ${question} ${package})
    string(STRIP "${output}" answer)
    if(answer MATCHES "//|/\\.\\./|/\\./")
      message(FATAL_ERROR "pkg-config ${question} ${package} spells a path in a roundabout way: ${answer}")
    endif()
  endforeach()
endforeach()
run(${PKG_CONFIG} --variable=library pavline)
string(STRIP "${output}" library)
if(NOT EXISTS "${library}" OR NOT library MATCHES "^${prefix}/lib/")
  message(FATAL_ERROR "pavline.pc names the library ${library}, which the prefix does not hold")
endif()

run(${PKG_CONFIG} --cflags --libs pavline)
separate_arguments(pavline_flags UNIX_COMMAND "${output}")
run(${CXX_COMPILER} -std=c++20 -O2 -shared -fPIC -fvisibility=hidden -fvisibility-inlines-hidden
    ${src}/module/module.cpp ${pavline_flags} -Wl,--exclude-libs,ALL -Wl,--no-undefined
    -o ${WORK_DIR}/libexample_module_pkgconfig.so)
run(${consumer}/example_host ${WORK_DIR}/pkgconfig.db ${WORK_DIR}/libexample_module_pkgconfig.so
    ${prefix}/share/pavline/schema/sqlite.sql ${src}/module/configuration.sql)
expect_lines("${output}" ${module_saw})

# 7. A host that draws in real windows, built with pkg-config's flags for pavline-qtwidgets.pc.
if(NOT "pavline-qtwidgets" IN_LIST pc_packages)
  return()
endif()
run(${PKG_CONFIG} --cflags --libs pavline-qtwidgets)
separate_arguments(qt_flags UNIX_COMMAND "${output}")
run(${CXX_COMPILER} -std=c++20 -O2 -fPIC ${SOURCE_DIR}/tests/sdk/qt_widgets_host.cpp ${qt_flags}
    -o ${WORK_DIR}/qt_widgets_host)
run(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${WORK_DIR}/qt_widgets_host)
expect_lines("${output}" "qt widgets host: a tree of 2 nodes in a window")
