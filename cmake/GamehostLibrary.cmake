# Warnings as errors on a target of the product or its tests (libraries,
# programs, test programs and their support; benchmarks and fuzz targets keep
# plain warnings).
function(gamehost_werror target)
  if(GAMEHOST_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # Under the sanitizers gcc's flow analysis sees uninitialised values
    # that are not there (the instrumented code, not ours): a warning still.
    if(GAMEHOST_SANITIZE OR GAMEHOST_TSAN)
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
    endif()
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
#                    [TEST_SUPPORT <libraries...>] [TEST_FILTER <gtest filter>])
#
# TEST_SUPPORT names libraries below this one (linked through its DEPS)
# whose test doubles and worlds its tests use: their <library>_testsupport is
# linked, so that a test's includes follow the same stack as the code.
#
# One rule for test files: a test includes its own library's test files by
# name ("Fakes.h", found beside it or in its tests/ folder) and another
# library's only by the full path from the checkout
# ("engine/world/tests/TerrainFake.h"), and only of a library whose test
# support it declares, in TEST_SUPPORT or through the DEPS of a declared
# support; a support adds no include path, so the compiler holds to the rule
# too. Helper .cpp files that other libraries (or the library's own extra
# programs) use live in <folder>/tests/support/, compiled once into the
# support library. The CTest check test_support_includes
# (cmake/CheckTestIncludes.cmake) scans every tests/ folder against these
# declarations. The top-level tests/support/ is no library's: it holds what
# every test program shares (gamehost_test_program).
#
# TEST_FILTER keeps tests that another CTest entry runs (with the set-up they
# need) out of the discovered ones, so that each test is registered once.
function(gamehost_library name)
  cmake_parse_arguments(ARG "" "TEST_FILTER" "DEPS;TEST_DEPS;TEST_SUPPORT" ${ARGN})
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
  # What the test include check needs: the folder and the declared support.
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY GAMEHOST_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY GAMEHOST_FOLDER_${name} ${_folder})
  set_property(GLOBAL PROPERTY GAMEHOST_TEST_SUPPORT_${name} ${ARG_TEST_SUPPORT})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})

  if(GAMEHOST_BUILD_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(_tests)
      add_executable(${name}_tests ${_tests})
      gamehost_werror(${name}_tests)
      # Whole-archive so that static registrations in the library are kept.
      target_link_libraries(${name}_tests PRIVATE
        "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>" ${ARG_TEST_DEPS}
        GTest::gtest GTest::gtest_main Threads::Threads)
      target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      gamehost_link_test_support(${name} ${name}_tests "${ARG_DEPS}" ${ARG_TEST_SUPPORT})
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

# The libraries `deps` link, themselves included, down to the bottom.
function(_gamehost_below out deps)
  set(_seen)
  set(_todo ${deps})
  while(_todo)
    list(POP_FRONT _todo _lib)
    if(_lib IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_lib})
    if(NOT TARGET ${_lib})
      continue()
    endif()
    get_target_property(_links ${_lib} LINK_LIBRARIES)
    if(_links)
      list(APPEND _todo ${_links})
    endif()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# Links the test support of each library in ARGN into `target`, a test
# program or test support of `library`; each must be a library `library`
# links (`deps`, directly or through them), so that no test reaches the
# doubles of a library above it.
function(gamehost_link_test_support library target deps)
  get_target_property(_type ${target} TYPE)
  set(_scope PRIVATE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    set(_scope INTERFACE)
  elseif(_type STREQUAL "STATIC_LIBRARY")
    set(_scope PUBLIC)
  endif()
  _gamehost_below(_below "${deps}")
  foreach(_lib ${ARGN})
    if(NOT _lib IN_LIST _below)
      message(FATAL_ERROR "${target}: ${_lib} is not a library ${library} links; its test support is out of reach")
    endif()
    if(NOT TARGET ${_lib}_testsupport)
      message(FATAL_ERROR "${target}: ${_lib} has no test support")
    endif()
    target_link_libraries(${target} ${_scope} ${_lib}_testsupport)
  endforeach()
endfunction()

# A library's test doubles and worlds for the tests of the libraries above
# it: <name>_testsupport, the headers of its tests/ folder (and the .cpp files
# of tests/support/, when there are any), linked like the library itself.
# DEPS names the libraries below whose test support these use. The library's
# own tests take the support too (the .cpp files as objects, since their
# program links the library whole).
#
#   gamehost_test_support(<name> [DEPS <libraries...>])
function(gamehost_test_support name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT GAMEHOST_BUILD_TESTS OR NOT TARGET ${name})
    return()
  endif()
  set_property(GLOBAL PROPERTY GAMEHOST_SUPPORT_DEPS_${name} ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY GAMEHOST_SUPPORTED_LIBRARIES ${name})
  get_target_property(_links ${name} LINK_LIBRARIES)
  if(NOT _links)
    set(_links)
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  if(_sources)
    add_library(${name}_testsupport STATIC ${_sources})
    gamehost_werror(${name}_testsupport)
    target_link_libraries(${name}_testsupport PUBLIC ${name} GTest::gtest)
    gamehost_link_test_support(${name} ${name}_testsupport "${_links}" ${ARG_DEPS})
    if(TARGET ${name}_tests)
      target_sources(${name}_tests PRIVATE $<TARGET_OBJECTS:${name}_testsupport>)
    endif()
  else()
    add_library(${name}_testsupport INTERFACE)
    target_link_libraries(${name}_testsupport INTERFACE ${name} GTest::gtest)
    gamehost_link_test_support(${name} ${name}_testsupport "${_links}" ${ARG_DEPS})
  endif()
  if(TARGET ${name}_tests)
    gamehost_link_test_support(${name} ${name}_tests "${_links}" ${ARG_DEPS})
  endif()
endfunction()

# The check that every test includes another library's test files only
# through its declared test support: a manifest of each library's folder, its
# TEST_SUPPORT and its support's DEPS, written at configure time, and a CTest
# entry that scans every tests/ folder against it. Called once, after the
# last library.
function(gamehost_test_include_check)
  if(NOT GAMEHOST_BUILD_TESTS)
    return()
  endif()
  get_property(_libraries GLOBAL PROPERTY GAMEHOST_LIBRARIES)
  get_property(_supported GLOBAL PROPERTY GAMEHOST_SUPPORTED_LIBRARIES)
  set(_text "# Written by gamehost_test_include_check at configure time.\n")
  string(APPEND _text "set(GAMEHOST_LIBRARIES ${_libraries})\n")
  string(APPEND _text "set(GAMEHOST_SUPPORTED_LIBRARIES ${_supported})\n")
  foreach(_lib IN LISTS _libraries)
    get_property(_folder GLOBAL PROPERTY GAMEHOST_FOLDER_${_lib})
    get_property(_support GLOBAL PROPERTY GAMEHOST_TEST_SUPPORT_${_lib})
    get_property(_deps GLOBAL PROPERTY GAMEHOST_SUPPORT_DEPS_${_lib})
    string(APPEND _text "set(GAMEHOST_FOLDER_${_lib} \"${_folder}\")\n")
    string(APPEND _text "set(GAMEHOST_TEST_SUPPORT_${_lib} ${_support})\n")
    string(APPEND _text "set(GAMEHOST_SUPPORT_DEPS_${_lib} ${_deps})\n")
  endforeach()
  set(_manifest ${PROJECT_BINARY_DIR}/test_support_manifest.cmake)
  file(CONFIGURE OUTPUT ${_manifest} CONTENT "${_text}")
  add_test(NAME test_support_includes
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DMANIFEST=${_manifest}
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckTestIncludes.cmake)
endfunction()
