# The server game lies below the driver and the game module: no file of
# server/ includes a header of driver/ or commands/, names the driver's
# process record Setup or reads its global `setup`. It reaches the driver
# through IGameDriver (server/GameDriver.h) only.
#
# cmake -DSOURCE_DIR=<game/QZMainNewRend> -P check_game_below_driver.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB _files "${SOURCE_DIR}/server/*.h" "${SOURCE_DIR}/server/*.cpp")
if(NOT _files)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}/server")
endif()

set(_found)
foreach(_file IN LISTS _files)
  file(STRINGS "${_file}" _lines)
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*(QZMainNewRend/)?(driver|commands)/"
       OR (NOT _line MATCHES "^[ \t]*//" AND _line MATCHES "(^|[^A-Za-z0-9_])(Setup[ \t]*(::|[*&])|setup[ \t]*->)"))
      file(RELATIVE_PATH _name "${SOURCE_DIR}" "${_file}")
      string(APPEND _found "  ${_name}:${_number}: ${_line}\n")
    endif()
  endforeach()
endforeach()

if(_found)
  message(FATAL_ERROR "server/ reaches above itself (driver/ or commands/):\n${_found}")
endif()
list(LENGTH _files _count)
message(STATUS "${_count} files of server/ stay below the driver")
