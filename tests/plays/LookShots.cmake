# The comparison of a play's shots with their references, included by RunPlay.cmake. A play names each shot it
# takes for comparison "look-<moment>.png" (tools/look/look.cpp):
#   -DSHOTS=<folder>        the play runs in this folder of its own, emptied first, so it holds this run's shots
#   -DREFERENCES=<folder>   with -DLOOK=<zan_look>: every such shot must pass the comparison with the reference of
#                           its name there; a shot that differs gets its difference picture beside it
#   -DBASE_REFERENCES=<folder>  REFERENCES is a second screen's: a shot without a reference of its name there is
#                           compared with this folder's
# ZAN_LOOK_UPDATE=1 in the environment runs the plays without comparing: scripts/look-update then writes the
# references from the shots.

# Sets <variable> to the folder the play tool runs in.
function(look_prepare_shots variable)
  if(NOT DEFINED SHOTS)
    set(${variable} ${CMAKE_CURRENT_BINARY_DIR} PARENT_SCOPE)
    return()
  endif()
  file(REMOVE_RECURSE ${SHOTS})
  file(MAKE_DIRECTORY ${SHOTS})
  set(${variable} ${SHOTS} PARENT_SCOPE)
endfunction()

function(look_check_shots)
  if(NOT DEFINED SHOTS OR NOT DEFINED REFERENCES OR "$ENV{ZAN_LOOK_UPDATE}" STREQUAL "1")
    return()
  endif()
  set(base "")
  if(DEFINED BASE_REFERENCES)
    set(base --base ${BASE_REFERENCES})
  endif()
  execute_process(COMMAND ${LOOK} check ${REFERENCES} ${SHOTS} ${base} OUTPUT_VARIABLE report RESULT_VARIABLE result)
  message("${report}")
  if(NOT result STREQUAL "0")
    message(FATAL_ERROR "the shots differ from their references in ${REFERENCES} (zan_look ended with ${result}); "
                        "if the change is meant, scripts/look-update writes them anew")
  endif()
endfunction()
