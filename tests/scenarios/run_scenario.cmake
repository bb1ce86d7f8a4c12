# Runs one scenario script headless in a fresh data folder (holding only the caches of the levels
# it plays, navcache_copy.cmake); fails with the binary's output.
file(REMOVE_RECURSE ${DATA})
include(${CMAKE_CURRENT_LIST_DIR}/../support/navcache_copy.cmake)
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} exited ${code}\n${out}\n${err}")
endif()
