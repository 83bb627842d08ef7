# Precompiled headers (VR_PCH): every compilation parses the standard library's headers, a test's also
# GoogleTest's and code on Qt also Qt's, up to two seconds of each compilation. A precompiled header serves
# only compilations with its own flags, and there are four sets: the code's and the tests' (at another
# optimisation level), each with or without Qt (position-independent, with Qt's definitions). So one small
# target precompiles the headers for each set, and every target with those flags reuses its header. Only
# the system's headers go in, those that nearly every compilation includes anyway, and the generated header
# names each in angle brackets (the tests' own one relative to the source root): it reads the same in every
# clone, so the compiler cache, keyed relative to the tree, hits across clones.

set(VR_PCH_STANDARD
  <algorithm> <cmath> <compare> <cstddef> <cstdint> <cstdlib> <deque> <functional> <initializer_list> <map>
  <memory> <optional> <span> <stdexcept> <string> <string_view> <tuple> <type_traits> <typeinfo>
  <unordered_map> <utility> <variant> <vector>)
set(VR_PCH_QT <QApplication> <QImage> <QKeyEvent> <QMouseEvent> <QPainter> <QString> <QTimer> <QWidget>)
# The tests' paths header is in the precompiled header, as it must come first (vr_test).
set(VR_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> [["tests/support/test_paths.h"]])

# Whether the target compiles against Qt's headers: they come with every library it links that passes its
# usage on, and with those libraries' own (a library that links Qt privately keeps Qt to itself).
function(_vr_uses_qt target out)
  set(seen "")
  get_target_property(queue ${target} LINK_LIBRARIES)
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[^,]*,(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    if(item MATCHES "^Qt6::")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The target that precompiles the headers for one set of flags: KIND is "code" or "test", QT whether the
# compilations are on Qt. It compiles with exactly the flags of the targets that reuse its header; with Qt,
# with Core's definitions alone, which every target on Qt has (a header precompiled with a definition that
# a compilation lacks cannot serve it), and with the other modules' include folders.
function(_vr_pch_target kind qt out)
  set(name vr_pch_${kind})
  set(headers ${VR_PCH_STANDARD})
  if(qt)
    string(APPEND name _qt)
  endif()
  set(${out} ${name} PARENT_SCOPE)
  if(TARGET ${name})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Generated: the compilation that precompiles the shared headers.\n")
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VR_WARNINGS})
  if(kind STREQUAL "test")
    vr_test_compile_options(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
    list(APPEND headers ${VR_PCH_TEST})
  endif()
  if(qt)
    target_link_libraries(${name} PRIVATE Qt6::Core)
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
                               $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    list(APPEND headers ${VR_PCH_QT})
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# vr_precompiled_headers(DIRS ...): every library and program defined under the folders reuses the header
# of its set of flags. Fuzz targets are left out: the fuzzer's instrumentation is a flag of their own.
function(vr_precompiled_headers)
  cmake_parse_arguments(A "" "" "DIRS" ${ARGN})
  get_property(tests GLOBAL PROPERTY VR_TEST_TARGETS)
  get_property(fuzzers GLOBAL PROPERTY VR_FUZZERS)
  vr_targets_under(targets "^(STATIC_LIBRARY|EXECUTABLE)$" ${A_DIRS})
  foreach(t IN LISTS targets)
    if(t IN_LIST fuzzers)
      continue()
    endif()
    set(kind code)
    if(t IN_LIST tests)
      set(kind test)
    endif()
    _vr_uses_qt(${t} qt)
    _vr_pch_target(${kind} ${qt} pch)
    target_precompile_headers(${t} REUSE_FROM ${pch})
  endforeach()
endfunction()
