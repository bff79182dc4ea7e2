# The runner refuses what it cannot run: each case must exit with code 2 and
# say why on standard error.
set(cases
  "${FOLDER}|is not a file"
  "${FOLDER}/no_such_script.nut|cannot open"
  "--bogus|usage: sq"
  "NONE|usage: sq")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 arg)
  list(GET parts 1 expected)
  if(arg STREQUAL "NONE")
    execute_process(COMMAND ${RUNNER} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 30)
  else()
    execute_process(COMMAND ${RUNNER} ${arg} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 30)
  endif()
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "sq ${arg}: exit code ${rc}, expected 2")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "sq ${arg}: '${err}' does not say '${expected}'")
  endif()
endforeach()
