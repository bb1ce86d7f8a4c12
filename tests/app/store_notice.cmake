# The saved settings when something is in the way of their file, through the real binary: a first
# run saves, a second finds a folder where the write-ahead log goes, a third runs once it is gone.
file(REMOVE_RECURSE ${DATA})
function(run_script script)
  execute_process(COMMAND ${BIN} --headless --scene Sample --script ${SCRIPTS}/${script} --data-dir ${DATA}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${script} exited ${rc}\nstdout: ${out}\nstderr: ${err}")
  endif()
endfunction()
run_script(store_seed.txt)
file(MAKE_DIRECTORY ${DATA}/settings.db-wal)
run_script(store_blocked.txt)
file(REMOVE_RECURSE ${DATA}/settings.db-wal)
run_script(store_recovered.txt)
