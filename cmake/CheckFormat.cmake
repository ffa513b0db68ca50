# Fails, naming the files, when any C++ source of the project differs from what clang-format makes of it.
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/engine/*.cpp ${ROOT}/engine/*.h ${ROOT}/platform/*.cpp
     ${ROOT}/platform/*.h ${ROOT}/packages/*.cpp ${ROOT}/packages/*.h ${ROOT}/game/*.cpp ${ROOT}/game/*.h
     ${ROOT}/content/*.cpp ${ROOT}/content/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h ${ROOT}/bench/*.cpp
     ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources} WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE complaints)
if(NOT rc EQUAL 0)
  # Each complaint starts with the file's name; show the names once.
  string(REGEX MATCHALL "[^\n]*: error:" lines "${complaints}")
  set(files "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error:$" "" f "${line}")
    list(APPEND files ${f})
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(JOIN files "\n  " shown)
  message(FATAL_ERROR "not in the project's format (run clang-format -i on them):\n  ${shown}")
endif()
