# Unity batches (K2200_UNITY): a library's files are optimised and kept in
# small batches so that an edit recompiles little; test programs, fuzz replays
# and benchmarks are table-driven code that compiles cheaply in large ones.
set(K2200_UNITY_BATCH_LIBRARY 8)
set(K2200_UNITY_BATCH_TEST 16)

# The standard headers that most files include; with GoogleTest they make the
# precompiled header that the test programs, peers and fuzz replays share.
set(K2200_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstring>
  <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set>
  <span> <sstream> <stdexcept> <string> <string_view> <thread> <utility> <vector>)

# k2200_unity(target batch): the target's sources compile in unity batches of
# up to `batch` files. A file that cannot share a unit (a file-local name that
# another file of the target also uses) is renamed, or listed in its folder's
# k2200_build_alone.
function(k2200_unity target batch)
  if(K2200_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()

# k2200_unity_program(target): a test program, peer library, fuzz replay or
# seed maker in large batches. GCC takes a file included by a unity source for
# a header and would warn that a test derives from a fixture in an anonymous
# namespace; that is the right place for a fixture.
function(k2200_unity_program target)
  k2200_unity(${target} ${K2200_UNITY_BATCH_TEST})
  if(K2200_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# k2200_build_alone(files...): these files (paths relative to the calling
# folder) compile as units of their own, each still with the target's
# precompiled header.
function(k2200_build_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# k2200_shared_pch(target donor): the target uses the donor's precompiled
# header; both must be compiled with the same flags (k2200_light_test_build)
# and macros.
function(k2200_shared_pch target donor)
  if(K2200_UNITY AND NOT K2200_FUZZ)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# k2200_own_pch(target headers...): a precompiled header of the target's own,
# for a program that links the window layer: SDL's flags define _REENTRANT,
# so a header made without it would not be used.
function(k2200_own_pch target)
  if(K2200_UNITY AND NOT K2200_FUZZ)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# k2200_library(name DEPS a b c): a static library of every .cpp under the
# calling folder; include paths are rooted at the repository.
function(k2200_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    k2200_unity(${name} ${K2200_UNITY_BATCH_LIBRARY})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# k2200_test_suite(name DEPS libs...): one GoogleTest program of every .cpp in
# the calling folder, each test registered with CTest.
function(k2200_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  k2200_light_test_build(${name})
  k2200_unity_program(${name})
  if("ui" IN_LIST ARG_DEPS OR "platform_gui" IN_LIST ARG_DEPS)
    k2200_own_pch(${name} <gtest/gtest.h> ${K2200_PCH_STD})
  else()
    k2200_shared_pch(${name} test_support)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
  set(props ENVIRONMENT "K2200_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

# Test programs, peers and fuzz replays are mostly table-driven code that runs
# once: a lighter optimisation and line tables only halve their compile time.
# The libraries they test keep the build type's flags.
function(k2200_light_test_build target)
  if(NOT K2200_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -Og -g1)
  endif()
endfunction()
