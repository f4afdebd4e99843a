# A level built by touches in the construction scene is saved, then played in the game scene
# and won by autoplay. Runs on a copy of the content folder, whose first level is replaced.
#   -DSPOOL=<exe> -DCONTENT=<content dir> -DWORK=<scratch dir> -DHERE=<this folder>
file(REMOVE_RECURSE ${WORK})
file(COPY ${CONTENT} DESTINATION ${WORK})
set(copy ${WORK}/content)
file(READ ${copy}/scenes/Editor.scene.json scene)
string(REPLACE "\"type\": \"EditorSession\"" "\"type\": \"EditorSession\", \"levelFile\": \"${copy}/levels/Level01.json\"" scene "${scene}")
file(WRITE ${copy}/scenes/Editor.scene.json "${scene}")
file(READ ${copy}/levels/Level01.json shipped)

execute_process(COMMAND ${SPOOL} sim --content ${copy} --scene ${copy}/scenes/Editor.scene.json
                        --store ${WORK}/edit.db ${HERE}/build_and_save.sim
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "building the level in the construction scene failed (${code})\n${out}\n${err}")
endif()
file(READ ${copy}/levels/Level01.json saved)
if(saved STREQUAL shipped)
  message(FATAL_ERROR "saving did not replace Level01.json\n${err}")
endif()

execute_process(COMMAND ${SPOOL} sim --content ${copy} --store ${WORK}/play.db ${HERE}/play_saved.sim
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "0")
  file(READ ${copy}/levels/Level01.json source)
  message(FATAL_ERROR "the saved level did not play to a win (${code})\n${source}\n${out}\n${err}")
endif()
