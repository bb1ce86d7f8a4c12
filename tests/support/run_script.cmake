# Runs SCRIPT headless with the data folder DATA (kept between runs, as a player's is) after
# copying in the level caches of NAVCACHE (navcache_copy.cmake); fails with the binary's output.
include(${CMAKE_CURRENT_LIST_DIR}/navcache_copy.cmake)
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} exited ${code}\n${out}\n${err}")
endif()
