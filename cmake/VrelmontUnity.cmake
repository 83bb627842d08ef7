# Unity build of the project's libraries: each library's sources are compiled in batches, one compilation
# per batch, so the Qt and standard headers are parsed once a batch instead of once a file. CMake's own
# unity files include the sources by absolute path, which makes every compilation differ between two
# clones of the tree and defeats the compiler cache; these batches include them relative to the source
# root (an include directory of every library), so a fresh clone elsewhere hits the cache.

# Files per batch, 0 for one batch per target. Larger batches parse the shared headers fewer times (less
# work in all); smaller ones recompile less after a change and spread over more cores. The test command
# builds whole targets, which also catches two files of a target sharing a file-local name wherever they
# stand in the target.
set(VR_UNITY_BATCH 8 CACHE STRING "Source files per unity batch (0: one per target)")

# vr_unity(TARGET): turns the target's .cpp sources into batches of VR_UNITY_BATCH files.
function(vr_unity target)
  # A batch includes the sources, so a type of a source's anonymous namespace used in a class counts as
  # declared in an included file, which GCC warns of.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(content "")
  set(count 0)
  set(index 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src ${dir}/${src})
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND content "#include \"${rel}\"\n")
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL VR_UNITY_BATCH)
      _vr_unity_batch(${target} ${index} "${content}")
      math(EXPR index "${index} + 1")
      set(content "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    _vr_unity_batch(${target} ${index} "${content}")
  endif()
endfunction()

# The batch is written as the build is configured (and only when it changes), not as it is generated: a
# generated source is a step of the build of its own, and Ninja then starts the compilations about in the
# order of their batches' names; otherwise it starts them in the order the targets are defined, the
# libraries that everything links first, the largest among them early, so that none is left to run alone
# at the end.
function(_vr_unity_batch target index content)
  set(out ${CMAKE_BINARY_DIR}/unity/${target}_${index}.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT "// Generated: one compilation for a batch of ${target}'s sources.\n${content}" @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# vr_unity_libraries(DIRS ... EXCLUDE targets ...): every static library defined under the folders, except
# those whose files still share file-local names (a batch would see them twice).
function(vr_unity_libraries)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE" ${ARGN})
  vr_targets_under(libraries "^STATIC_LIBRARY$" ${A_DIRS})
  foreach(t IN LISTS libraries)
    if(NOT t IN_LIST A_EXCLUDE)
      vr_unity(${t})
    endif()
  endforeach()
endfunction()
