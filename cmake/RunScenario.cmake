# Runs one scenario script through the real binary in a fresh data folder.
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
execute_process(COMMAND "${BIN}" --headless --data-dir "${DATA}" --exec "${SCRIPT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} exited with ${rc}")
endif()
