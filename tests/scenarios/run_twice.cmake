# Two launches on one data folder: SCRIPT in a fresh folder, then SCRIPT2 in what it left.
file(REMOVE_RECURSE ${DATA})
include(${CMAKE_CURRENT_LIST_DIR}/../support/navcache_copy.cmake)
foreach(script ${SCRIPT} ${SCRIPT2})
  execute_process(COMMAND ${BIN} --headless --script ${script} --data-dir ${DATA}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "scenario ${script} exited ${code}\n${out}\n${err}")
  endif()
endforeach()
