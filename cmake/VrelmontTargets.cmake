# Helpers that give every target of the project the same flags.

set(VR_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 at -O3 reports -Wrestrict inside libstdc++'s own std::string code (a known false positive).
  list(APPEND VR_WARNINGS -Wno-restrict)
endif()

if(VR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# vr_library(NAME SOURCES ... [DEPS ...]): a static library of our own code; the include root is the
# source tree, so headers are included as "runtime/core/value.h".
function(vr_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VR_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# vr_framework_library(NAME SOURCES ... [DEPS ...]): a library of framework classes (foundation, services,
# windows, controls, menus ...). Each class registers itself by name from a static initialiser that no code
# refers to, so from a plain static library the linker would drop every class that nothing names in C++,
# and creating it by name would fail. Its code is built as NAME_code and linked whole (WHOLE_ARCHIVE)
# into every program that links NAME; depend on NAME, never on NAME_code.
function(vr_framework_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name}_code STATIC ${A_SOURCES})
  target_include_directories(${name}_code PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name}_code PRIVATE ${VR_WARNINGS})
  target_link_libraries(${name}_code PUBLIC ${A_DEPS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_code>")
endfunction()

# vr_test(NAME SOURCES ... [DEPS ...]): one GoogleTest executable, registered with CTest as one test.
# GUI tests run headless.
function(vr_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VR_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1"
    TIMEOUT 600)
endfunction()

# vr_benchmark(NAME SOURCES ... [DEPS ...]): one Google Benchmark executable (not run by the tests).
function(vr_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

# vr_fuzzer(NAME SOURCES ... [DEPS ...]): one libFuzzer target; the test script runs it for a bounded time.
function(vr_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY VR_FUZZERS ${name})
endfunction()
