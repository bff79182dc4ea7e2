# Runs one script with the sq runner and compares everything it prints
# (standard output with errors merged) with the expected output file.
execute_process(COMMAND ${RUNNER} --merge ${SCRIPT}
  OUTPUT_VARIABLE actual
  RESULT_VARIABLE rc
  TIMEOUT 60)
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${ACTUAL_FILE} "${actual}")
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL_FILE})
  message(FATAL_ERROR "output of ${SCRIPT} differs from ${EXPECTED} (exit code ${rc})")
endif()
if(rc GREATER 1)
  message(FATAL_ERROR "runner failed on ${SCRIPT} with exit code ${rc}")
endif()
