# The libFuzzer build (PAVLINE_BUILD_FUZZ): the whole tree is compiled with
# clang's coverage instrumentation for libFuzzer and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so the library, the host's connection library and
# the runtime report what a fuzzed input does to them; the targets in fuzz/ link
# libFuzzer itself.  The sanitizer runtime is the shared one, because the
# shared libraries are linked with --no-undefined and are loaded with dlopen.
if(NOT PAVLINE_BUILD_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "PAVLINE_BUILD_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ "
                      "-DCMAKE_C_COMPILER=clang); this is ${CMAKE_CXX_COMPILER_ID}")
endif()
if(PAVLINE_SANITIZE)
  message(FATAL_ERROR "PAVLINE_BUILD_FUZZ brings its own sanitizers: leave PAVLINE_SANITIZE off")
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                OUTPUT_VARIABLE pavline_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${pavline_asan_runtime}" OR NOT EXISTS "${pavline_asan_runtime}")
  message(FATAL_ERROR "clang's sanitizer runtime is missing (Debian: libclang-rt-14-dev)")
endif()
get_filename_component(pavline_sanitizer_runtime_dir "${pavline_asan_runtime}" DIRECTORY)
# libFuzzer's engine and main.  The targets link the archive themselves rather
# than with -fsanitize=fuzzer: clang 14 would then name libstdc++ before the
# shared sanitizer runtime, which must come first in the process.
set(PAVLINE_LIBFUZZER "${pavline_sanitizer_runtime_dir}/libclang_rt.fuzzer-x86_64.a")
if(NOT EXISTS "${PAVLINE_LIBFUZZER}")
  message(FATAL_ERROR "libFuzzer is missing: ${PAVLINE_LIBFUZZER} (Debian: libclang-rt-14-dev)")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined -shared-libasan
                 "-Wl,-rpath,${pavline_sanitizer_runtime_dir}")
