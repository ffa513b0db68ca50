# Runs a scenario through the real binary in a fresh data folder. A scenario is one script, or several
# (SCRIPTS, in order) that share the folder: what one run saves, the next one reads.
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
string(REPLACE "|" ";" scripts "${SCRIPTS}")
foreach(script IN LISTS scripts)
  execute_process(COMMAND "${BIN}" --headless --data-dir "${DATA}" --exec "${script}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenario script ${script} exited with ${rc}")
  endif()
endforeach()
