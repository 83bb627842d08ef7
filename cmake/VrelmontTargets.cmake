# Helpers that give every target of the project the same flags.

set(VR_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 at -O2 and above reports -Wrestrict, -Warray-bounds and -Wstringop-overflow inside libstdc++'s own std::string code
  # (known false positives; they appear or not with inlining choices, e.g. behind a precompiled header).
  list(APPEND VR_WARNINGS -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow)
endif()

# Every sanitizer report stops the program, so that a test or a fuzz run with undefined behaviour fails
# instead of printing a warning and passing.
set(VR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(VR_SANITIZE)
  add_compile_options(${VR_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(VR_FUZZ)
  # The libraries a fuzzer calls carry the coverage and the sanitizers too, not only the fuzzer's own file:
  # libFuzzer then steers by the code under test, and the sanitizers see inside it.
  add_compile_options(-fsanitize=fuzzer-no-link ${VR_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# The test command compiles the tests' own code unoptimised and without the undefined-behaviour checks: the
# code under test (every library) keeps the full sanitizer build, and the tests' sources, about half of the
# compile time, build in a good deal less. Address checking stays on for them.
option(VR_TEST_QUICK_COMPILE "Compile test sources at -O0 without -fsanitize=undefined" OFF)

# The test command precompiles the headers that every compilation parses (cmake/VrelmontPch.cmake). Off by
# default: the compiler cache serves a compilation on a precompiled header only with the settings the test
# command gives it (CCACHE_SLOPPINESS), and every other build would compile without the cache.
option(VR_PCH "Precompile the standard, GoogleTest and Qt headers shared by the targets" OFF)

# The compile flags of test code; the tests' precompiled header is compiled with them too.
function(vr_test_compile_options target)
  if(VR_TEST_QUICK_COMPILE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=undefined)
  endif()
endfunction()

# vr_targets_under(OUT TYPES DIR ...): the targets of the given types (a regular expression) defined in the
# folders and the folders below them, in the order the folders were added.
function(vr_targets_under out types)
  set(found "")
  set(dirs ${ARGN})
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(subdirs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "${types}")
        list(APPEND found ${t})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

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
  # Framework classes compile to much code that runs little (each class's members registered by name, the
  # glue of its events): under AddressSanitizer their checks are calls instead of inline code, the same
  # checks, which compile a good deal faster and cost the tests no measurable time.
  if(VR_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name}_code PRIVATE --param=asan-instrumentation-with-call-threshold=0)
  endif()
  target_link_libraries(${name}_code PUBLIC ${A_DEPS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_code>")
  # The class table test links every framework library there is.
  set_property(GLOBAL APPEND PROPERTY VR_FRAMEWORK_LIBRARIES ${name})
endfunction()

# What every test that runs a program of this build carries in its own environment, so that it passes
# whether the test command or a plain ctest starts it: a sanitizer report ends the program as a failure, and
# the leaks that are not ours (tests/lsan-suppressions.txt) are not reported.
set(VR_TEST_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt:print_suppressions=0")

# vr_test(NAME SOURCES ... [DEPS ...] [SHARDS n TIMEOUT seconds]): one GoogleTest executable, registered with
# CTest as one test, or with SHARDS as n tests NAME_1 ... NAME_n that each run every n-th of its cases
# (GoogleTest's GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), so that CTest runs them side by side; a case added
# to the executable falls to one of them. TIMEOUT sets the limit of each in place of the default below.
# GUI tests run headless; a sanitizer report ends the test as a failure.
function(vr_test name)
  cmake_parse_arguments(A "" "SHARDS;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VR_WARNINGS})
  # Paths come from the environment below (tests/support/test_paths.h), not from definitions: a compiled-in
  # path of one checkout would make every other checkout miss the compiler cache. The precompiled header
  # includes it where there is one, since that must come first.
  if(NOT VR_PCH)
    target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/test_paths.h)
  endif()
  # Each test's steps for its windows end with it (tests/support/ui_steps_check.cpp): compiled once, its
  # object linked into every test program.
  if(NOT TARGET vr_test_steps_check)
    add_library(vr_test_steps_check OBJECT ${PROJECT_SOURCE_DIR}/tests/support/ui_steps_check.cpp)
    target_compile_options(vr_test_steps_check PRIVATE ${VR_WARNINGS})
    vr_test_compile_options(vr_test_steps_check)
    target_link_libraries(vr_test_steps_check PRIVATE GTest::gtest)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main vr_test_steps_check)
  vr_test_compile_options(${name})
  set_property(GLOBAL APPEND PROPERTY VR_TEST_TARGETS ${name})
  if(VR_UNITY AND COMMAND vr_unity)
    vr_unity(${name})
  endif()
  # The limit is more than twice the longest a test program took loaded: test_scanner_shared, 1,187 seconds
  # with GTEST_REPEAT=3 in the load check of docs/test-command.md (the suite pinned to two cores beside four
  # busy loops, ctest -j 4) while a busy loop, and at times other builds and test runs, kept each of the
  # machine's other cores busy; 456 seconds run once.
  # The tests' screen (tests/support/offscreen_screen.json) is larger than the windows they open: a window
  # opens cut to the screen where it cannot fit.
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 2600)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/offscreen_screen.json;VR_SOURCE_DIR=${PROJECT_SOURCE_DIR};VR_BINARY_DIR=${PROJECT_BINARY_DIR};${VR_TEST_SANITIZER_ENVIRONMENT}")
  if(NOT A_SHARDS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${A_TIMEOUT})
    set_property(TARGET ${name} PROPERTY VR_CTEST_NAMES ${name})
    return()
  endif()
  foreach(shard RANGE 1 ${A_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${name}_${shard} COMMAND ${name})
    set_tests_properties(${name}_${shard} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${index}" TIMEOUT ${A_TIMEOUT})
    set_property(TARGET ${name} APPEND PROPERTY VR_CTEST_NAMES ${name}_${shard})
  endforeach()
endfunction()

# vr_test_program(TEST PROGRAM VARIABLE): a program of the build that the test starts, its path in the
# environment variable. It is built before the test links, not before the test compiles: a dependency
# between the targets would hold the test's compilation back until the program and every library it links
# are built, at the end of the build.
function(vr_test_program test program variable)
  get_target_property(names ${test} VR_CTEST_NAMES)
  foreach(name IN LISTS names)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "${variable}=$<TARGET_FILE:${program}>")
  endforeach()
  set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
endfunction()

# vr_test_dir(NAME [DEPS ...] [SOURCES ...] [SHARDS n TIMEOUT seconds]): one GoogleTest executable of every
# *.cpp in the calling folder, so that a new test file needs no list edit, and of the fixtures' SOURCES that
# several folders share; SHARDS and TIMEOUT as for vr_test.
function(vr_test_dir name)
  cmake_parse_arguments(A "" "SHARDS;TIMEOUT" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT sources)
  vr_test(${name} SOURCES ${sources} ${A_SOURCES} DEPS ${A_DEPS} SHARDS ${A_SHARDS} TIMEOUT ${A_TIMEOUT})
endfunction()

# vr_benchmark(NAME SOURCES ... [DEPS ...]): one Google Benchmark executable (not run by the tests).
function(vr_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

# vr_fuzzer(NAME SOURCES ... [DEPS ...] [MAX_LEN bytes]): one libFuzzer target; the test script runs it for
# a bounded time over its corpus (fuzz/corpus/NAME), with the dictionary NAME.dict beside its sources when
# there is one and inputs up to MAX_LEN bytes (libFuzzer's own default otherwise).
function(vr_fuzzer name)
  cmake_parse_arguments(A "" "MAX_LEN" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  # A fuzz target that compiles a part of a library itself (the INI-file service) compiles it as one batch.
  if(VR_UNITY AND COMMAND vr_unity)
    vr_unity(${name})
  endif()
  set(dict "")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
    set(dict ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
  endif()
  set_property(GLOBAL APPEND PROPERTY VR_FUZZERS ${name})
  set_property(GLOBAL PROPERTY VR_FUZZER_${name} "${dict}|${A_MAX_LEN}")
endfunction()
