# Runs one play script with the play tool and checks the run (cmake -P, from tests/plays/CMakeLists.txt):
#   -DTOOL=<zan_autoplay> -DSCRIPT=<file.play> -DFRAMES=<budget> [-DSTART=<level>] [-DSEED=<seed>]
# The play passes when the tool exits with 0, every "# expect: <line>" of the script appears in the output in
# the script's order, and the output's level lines are exactly the expected ones (the whole level trace). The
# tool's standard error passes through.
cmake_minimum_required(VERSION 3.25)

set(arguments --frames ${FRAMES})
if(DEFINED START)
  list(APPEND arguments --start ${START})
endif()
if(DEFINED SEED)
  list(APPEND arguments --seed ${SEED})
endif()
execute_process(COMMAND ${TOOL} ${arguments} ${SCRIPT} OUTPUT_VARIABLE output RESULT_VARIABLE result)
message("${output}")
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "the play ended with ${result}")
endif()

file(STRINGS ${SCRIPT} expectations REGEX "^# expect: ")
list(TRANSFORM expectations REPLACE "^# expect: " "")
string(REPLACE "\n" ";" lines "${output}")

# Every expected line, in order.
set(position 0)
list(LENGTH lines count)
foreach(expected IN LISTS expectations)
  set(found FALSE)
  while(position LESS count AND NOT found)
    list(GET lines ${position} line)
    math(EXPR position "${position} + 1")
    if(line STREQUAL expected)
      set(found TRUE)
    endif()
  endwhile()
  if(NOT found)
    message(FATAL_ERROR "expected, in order: ${expected}")
  endif()
endforeach()

# The level trace, whole.
set(trace ${lines})
list(FILTER trace INCLUDE REGEX "^frame [0-9]+ level ")
set(expectedTrace ${expectations})
list(FILTER expectedTrace INCLUDE REGEX "^frame [0-9]+ level ")
if(NOT trace STREQUAL expectedTrace)
  message(FATAL_ERROR "level trace: got [${trace}], expected [${expectedTrace}]")
endif()
