# Runs a scenario through the real binary in a fresh data folder. A scenario is one script, or several
# (SCRIPTS, in order) that share the folder: what one run saves, the next one reads.
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
string(REPLACE "|" ";" scripts "${SCRIPTS}")
# Whatever the game caches (its navigation meshes) stays in the scenario's folder too, never in the
# caller's home, and a later script of the same scenario finds what an earlier one left.
set(ENV{XDG_CACHE_HOME} "${DATA}/cache")
foreach(script IN LISTS scripts)
  execute_process(COMMAND "${BIN}" --headless --data-dir "${DATA}" --exec "${script}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenario script ${script} exited with ${rc}")
  endif()
endforeach()
