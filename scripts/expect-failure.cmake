# Passes when a command fails (exits non-zero, not by a signal) and its output
# matches EXPECT, a CMake regular expression; the output is shown either way.
# A test on the output alone would pass a command that printed its error and
# went on.
#   cmake -DEXPECT=<regex> -P scripts/expect-failure.cmake -- <command> [<arg>...]
# (an argument holding ";" is split: CMake's lists cannot carry one)
set(command)
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_dashes)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
if(NOT command OR NOT DEFINED EXPECT)
  message(FATAL_ERROR "usage: cmake -DEXPECT=<regex> -P expect-failure.cmake -- <command> [<arg>...]")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(rc STREQUAL "0")
  message(FATAL_ERROR "expect-failure: the command succeeded")
elseif(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "expect-failure: the command did not exit: ${rc}")
elseif(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "expect-failure: the output does not match '${EXPECT}'")
endif()
