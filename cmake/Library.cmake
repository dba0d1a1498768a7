# k2200_library(name DEPS a b c): a static library of every .cpp under the
# calling folder; include paths are rooted at the repository.
function(k2200_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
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
