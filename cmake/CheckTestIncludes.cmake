# Every test reaches another library's test files only through the test
# support it declares: a file under <folder>/tests/ that includes
# "<other folder>/tests/..." needs <other> among the libraries whose support
# its library declares (TEST_SUPPORT, its own support's DEPS, and through
# the DEPS of each declared support); a test file of another library named
# without its folder (found through an include path) is refused outright.
#
# cmake -DSOURCE_DIR=<checkout> -DMANIFEST=<build>/test_support_manifest.cmake
#       -P CheckTestIncludes.cmake

cmake_minimum_required(VERSION 3.24)

if(NOT SOURCE_DIR OR NOT MANIFEST)
  message(FATAL_ERROR "SOURCE_DIR and MANIFEST must be set")
endif()
include(${MANIFEST})
if(NOT GAMEHOST_LIBRARIES)
  message(FATAL_ERROR "${MANIFEST} names no library")
endif()

# Folder -> library, longest folders first so that a nested library wins.
set(_folders)
foreach(_lib IN LISTS GAMEHOST_LIBRARIES)
  list(APPEND _folders "${GAMEHOST_FOLDER_${_lib}}")
  set(_library_of_${GAMEHOST_FOLDER_${_lib}} ${_lib})
endforeach()

# The libraries whose test files `lib`'s tests may include.
function(_reachable out lib)
  set(_seen ${lib})
  set(_todo ${GAMEHOST_TEST_SUPPORT_${lib}} ${GAMEHOST_SUPPORT_DEPS_${lib}})
  while(_todo)
    list(POP_FRONT _todo _next)
    if(NOT _next IN_LIST _seen)
      list(APPEND _seen ${_next})
      list(APPEND _todo ${GAMEHOST_SUPPORT_DEPS_${_next}})
    endif()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# The file's lines as a list, one entry a line, whatever they hold.
function(_lines out file)
  file(READ "${file}" _text)
  string(REPLACE "\\" "/" _text "${_text}")
  string(REPLACE ";" "," _text "${_text}")
  string(REPLACE "[" "(" _text "${_text}")
  string(REPLACE "]" ")" _text "${_text}")
  string(REPLACE "\n" ";" _text "${_text}")
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

set(_found)
set(_checked 0)
foreach(_lib IN LISTS GAMEHOST_LIBRARIES)
  set(_folder "${GAMEHOST_FOLDER_${_lib}}")
  file(GLOB_RECURSE _files "${SOURCE_DIR}/${_folder}/tests/*.h" "${SOURCE_DIR}/${_folder}/tests/*.cpp")
  if(NOT _files)
    continue()
  endif()
  _reachable(_allowed ${_lib})
  foreach(_file IN LISTS _files)
    math(EXPR _checked "${_checked} + 1")
    # Quick pass over the include lines; the numbered pass only on a finding.
    file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(_suspect FALSE)
    foreach(_line IN LISTS _includes)
      if(_line MATCHES "/tests/" OR NOT _line MATCHES "\"[^\"]*/")
        set(_suspect TRUE)
        break()
      endif()
    endforeach()
    if(NOT _suspect)
      continue()
    endif()
    get_filename_component(_dir "${_file}" DIRECTORY)
    file(RELATIVE_PATH _name "${SOURCE_DIR}" "${_file}")
    _lines(_all "${_file}")
    set(_number 0)
    foreach(_line IN LISTS _all)
      math(EXPR _number "${_number} + 1")
      if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(_header "${CMAKE_MATCH_1}")
      if(_header MATCHES "^(.+)/tests/")
        set(_owner "${CMAKE_MATCH_1}")
        if(NOT DEFINED _library_of_${_owner})
          continue()
        endif()
        set(_other ${_library_of_${_owner}})
        if(_other IN_LIST _allowed)
          continue()
        endif()
        if(_other IN_LIST GAMEHOST_SUPPORTED_LIBRARIES)
          string(APPEND _found "  ${_name}:${_number}: includes \"${_header}\", but ${_lib} declares no test "
                               "support of ${_other}: add ${_other} to TEST_SUPPORT in ${_folder}/CMakeLists.txt\n")
        else()
          string(APPEND _found "  ${_name}:${_number}: includes \"${_header}\", but ${_other} has no test support: "
                               "add gamehost_test_support(${_other}) in ${_owner}/CMakeLists.txt and ${_other} to "
                               "TEST_SUPPORT in ${_folder}/CMakeLists.txt\n")
        endif()
      elseif(NOT _header MATCHES "/")
        # A bare name is the library's own file: beside the test or in its
        # tests/ folder. Found only in another library's tests/, it came
        # through an include path.
        if(EXISTS "${_dir}/${_header}" OR EXISTS "${SOURCE_DIR}/${_folder}/tests/${_header}")
          continue()
        endif()
        foreach(_owner IN LISTS _folders)
          if(EXISTS "${SOURCE_DIR}/${_owner}/tests/${_header}")
            string(APPEND _found "  ${_name}:${_number}: includes \"${_header}\" of ${_library_of_${_owner}} "
                                 "by name: include \"${_owner}/tests/${_header}\" and declare "
                                 "${_library_of_${_owner}} in TEST_SUPPORT in ${_folder}/CMakeLists.txt\n")
            break()
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

if(_found)
  message(FATAL_ERROR "tests include test files of libraries whose support they do not declare:\n${_found}")
endif()
message(STATUS "${_checked} test files include other libraries' test files through declared support only")
