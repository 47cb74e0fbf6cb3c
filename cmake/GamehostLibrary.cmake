# Warnings as errors on a product target (libraries and programs; tests,
# benchmarks and fuzz targets keep plain warnings).
function(gamehost_werror target)
  if(GAMEHOST_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A GoogleTest program's shared part: run straight from the build folder it
# finds the checkout as it does under CTest.
function(gamehost_test_program target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SourceDirDefault.cpp)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/tests/support/SourceDirDefault.cpp TARGET_DIRECTORY ${target}
               APPEND PROPERTY COMPILE_DEFINITIONS "GAMEHOST_SOURCE_DIR_DEFAULT=\"${PROJECT_SOURCE_DIR}\"")
endfunction()

# One static library per folder, named after the folder. Sources are the
# folder's .cpp files, also in subfolders that group them by concern; tests
# live in <folder>/tests and become one GoogleTest
# executable, <name>_tests, discovered by CTest.
#
#   gamehost_library(<name> [DEPS <targets...>] [TEST_DEPS <targets...>]
#                    [TEST_FILTER <gtest filter>])
#
# TEST_FILTER keeps tests that another CTest entry runs (with the set-up they
# need) out of the discovered ones, so that each test is registered once.
function(gamehost_library name)
  cmake_parse_arguments(ARG "" "TEST_FILTER" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/tests/")
  if(NOT _sources)
    # Folder not started yet: libraries above it link without it until then.
    set_property(GLOBAL APPEND PROPERTY GAMEHOST_EMPTY_LIBRARIES ${name})
    return()
  endif()
  get_property(_empty GLOBAL PROPERTY GAMEHOST_EMPTY_LIBRARIES)
  if(_empty)
    list(REMOVE_ITEM ARG_DEPS ${_empty})
    list(REMOVE_ITEM ARG_TEST_DEPS ${_empty})
  endif()
  add_library(${name} STATIC ${_sources})
  gamehost_werror(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})

  if(GAMEHOST_BUILD_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(_tests)
      add_executable(${name}_tests ${_tests})
      # Whole-archive so that static registrations in the library are kept.
      target_link_libraries(${name}_tests PRIVATE
        "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>" ${ARG_TEST_DEPS}
        GTest::gtest GTest::gtest_main Threads::Threads)
      target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      gamehost_test_program(${name}_tests)
      set(_filter)
      if(ARG_TEST_FILTER)
        set(_filter TEST_FILTER "${ARG_TEST_FILTER}")
      endif()
      gtest_discover_tests(${name}_tests
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_MODE PRE_TEST
        ${_filter}
        PROPERTIES ENVIRONMENT "GAMEHOST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endif()
  endif()
endfunction()
