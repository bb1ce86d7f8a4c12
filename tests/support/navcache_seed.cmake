# Builds one city level's navigation mesh cache: SCRIPT loads the level headless in a fresh DATA
# folder; fails unless DATA/navcache/CACHE.bin was written.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT EXISTS ${DATA}/navcache/${CACHE}.bin)
  message(FATAL_ERROR "navcache: ${SCRIPT} exited ${code} without writing ${DATA}/navcache/${CACHE}.bin\n${out}\n${err}")
endif()
