# Runs one scenario script headless in a fresh data folder; fails with the binary's output.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} exited ${code}\n${out}\n${err}")
endif()
