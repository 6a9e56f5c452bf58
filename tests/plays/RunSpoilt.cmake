# Runs the play tool on a copy of the resource tree in which one file of each kind is spoilt, and checks that each
# is reported once on standard error while the game goes on (cmake -P, from tests/plays/CMakeLists.txt):
#   -DTOOL=<zan_autoplay> -DWORK=<scratch folder>
# The game reads the Resources folder beside its executable, so the tool is copied beside the copied tree. The run
# starts at the first stage: its player sheet is cut short, its music and its play layer's collision file are
# garbage. The stage is built and played with a placeholder for the sheet, silence for the music and no static
# geometry for the layer (its bounds and the hazard line under the pit); the window is closed after two seconds.
cmake_minimum_required(VERSION 3.25)

get_filename_component(toolDirectory ${TOOL} DIRECTORY)
file(REAL_PATH ${toolDirectory}/Resources resources)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${TOOL} DESTINATION ${WORK})
file(COPY ${resources}/ DESTINATION ${WORK}/Resources)

set(sheet "Resources/Animations/playerIdle.png")
set(music "Resources/Sounds/Bgm_firstlevel.ogg")
set(layer "Resources/Layers Collisions/level4_layer1.txt")
file(SIZE ${WORK}/${sheet} sheetBytes)
math(EXPR halfSheet "${sheetBytes} / 2")
execute_process(COMMAND truncate -s ${halfSheet} ${WORK}/${sheet} RESULT_VARIABLE cut)
if(NOT cut STREQUAL "0")
  message(FATAL_ERROR "could not cut ${sheet}")
endif()
file(WRITE ${WORK}/${music} "These bytes were music once.\n")
file(WRITE ${WORK}/${layer} "%PDF-1.4 garbage where the floor was\n")

file(WRITE ${WORK}/spoilt.play "60 probe playerObject\n120 close\n")
get_filename_component(toolName ${TOOL} NAME)
set(ENV{ALSOFT_DRIVERS} null)
execute_process(COMMAND ${WORK}/${toolName} --start 4 --frames 200 --raster-every 60 ${WORK}/spoilt.play
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
message("${output}")
message("${errors}")
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "the play ended with ${result}")
endif()
foreach(expected "frame 0 level 4 gameLevel1" "end frame 120 exit 0")
  string(FIND "${output}" "${expected}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected: ${expected}")
  endif()
endforeach()

# Each spoilt file in one line with its reason and what the game does instead, and no other report.
string(REGEX MATCHALL "(^|\n)resource: " reports "${errors}")
list(LENGTH reports count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected three resource lines, got ${count}")
endif()
foreach(expected
    "resource: ${sheet}: damaged PNG image: the file ends early, after ${halfSheet} bytes; drawing a placeholder"
    "resource: ${music}: not an Ogg Vorbis file: it holds no Vorbis stream; the sound stays silent"
    "resource: ${layer}: line 1: no valid count of line segments after their heading; the layer has no static collision geometry")
  string(FIND "${errors}" "${expected}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected on standard error: ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
