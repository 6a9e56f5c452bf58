# Runs one play script with the play tool and checks the run (cmake -P, from tests/plays/CMakeLists.txt):
#   -DTOOL=<zan_autoplay> -DSCRIPT=<file.play> -DFRAMES=<budget> [-DSTART=<level>] [-DSEED=<seed>]
#   [-DWAVE=<file.wav>] [-DSCREEN=<width>x<height>]
#   [-DSHOTS=<folder> [-DREFERENCES=<folder> [-DBASE_REFERENCES=<folder>] -DLOOK=<zan_look>]]
# The play passes when the tool exits with 0, every "# expect: <line>" of the script appears in the output in
# the script's order, the output's level lines are exactly the expected ones (the whole level trace), and no file of
# the resource tree failed to load (a "resource: " line on standard error). The tool's standard error is passed on.
# With WAVE, sound goes to OpenAL Soft's wave output in that file, and the file must hold sound (a sample other than
# zero) in its first half and in its last second. With SCREEN, the tool runs on an X server of its own with a screen
# of that size (OnScreen.sh); without it, on the display it was given. SHOTS, REFERENCES and LOOK: the play runs in
# SHOTS, and its shots are compared with their references (LookShots.cmake).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/LookShots.cmake)

# Pixels once a second of play (every 60th frame) and for the frames a play photographs: the others still run and
# draw whole.
set(arguments --frames ${FRAMES} --raster-every 60)
if(DEFINED START)
  list(APPEND arguments --start ${START})
endif()
if(DEFINED SEED)
  list(APPEND arguments --seed ${SEED})
endif()
if(DEFINED WAVE)
  file(REMOVE ${WAVE})
  set(config ${WAVE}.conf)
  file(WRITE ${config} "[general]\ndrivers = wave\n[wave]\nfile = ${WAVE}\n")
  set(ENV{ALSOFT_CONF} ${config})
  set(ENV{ALSOFT_DRIVERS} wave)
endif()
set(command ${TOOL} ${arguments} ${SCRIPT})
if(DEFINED SCREEN)
  list(PREPEND command sh ${CMAKE_CURRENT_LIST_DIR}/OnScreen.sh ${SCREEN})
endif()
look_prepare_shots(workingDirectory)
execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result
                WORKING_DIRECTORY ${workingDirectory})
message("${output}")
if(NOT errors STREQUAL "")
  message("${errors}")
endif()
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "the play ended with ${result}")
endif()
string(REGEX MATCH "(^|\n)resource: [^\n]*" failedLoad "${errors}")
if(NOT failedLoad STREQUAL "")
  message(FATAL_ERROR "a file of the resource tree failed to load:${failedLoad}")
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

look_check_shots()

if(NOT DEFINED WAVE)
  return()
endif()

# The wave file: its "data" chunk among the first bytes, then the samples; silence is all zero bytes in every
# sample format OpenAL Soft writes here (float and 16-bit).
if(NOT EXISTS ${WAVE})
  message(FATAL_ERROR "no wave file was written: ${WAVE}")
endif()
file(SIZE ${WAVE} size)
file(READ ${WAVE} head LIMIT 256 HEX)
string(FIND "${head}" "64617461" at)  # "data"
if(at LESS 0 OR size LESS 1024)
  message(FATAL_ERROR "the wave file holds no samples: ${WAVE} (${size} bytes)")
endif()
file(READ ${WAVE} format OFFSET 24 LIMIT 8 HEX)  # sample rate and bytes per second, little-endian
string(SUBSTRING "${format}" 8 8 rateHex)
set(bytesPerSecond 0)
foreach(i 6 4 2 0)
  string(SUBSTRING "${rateHex}" ${i} 2 byte)
  math(EXPR bytesPerSecond "${bytesPerSecond} * 256 + 0x${byte}")
endforeach()
math(EXPR data "${at} / 2 + 8")
math(EXPR samples "${size} - ${data}")
if(bytesPerSecond LESS 1 OR samples LESS bytesPerSecond)
  message(FATAL_ERROR "the wave file is shorter than a second: ${WAVE}")
endif()
math(EXPR half "${samples} / 2")
math(EXPR last "${size} - ${bytesPerSecond}")
foreach(part "first half;${data};${half}" "last second;${last};${bytesPerSecond}")
  list(GET part 0 name)
  list(GET part 1 offset)
  list(GET part 2 length)
  file(READ ${WAVE} bytes OFFSET ${offset} LIMIT ${length} HEX)
  if(NOT bytes MATCHES "[1-9a-f]")
    message(FATAL_ERROR "the wave output is silent in its ${name}: ${WAVE}")
  endif()
endforeach()
message("wave output: ${samples} bytes of samples, audible in its first half and its last second")
