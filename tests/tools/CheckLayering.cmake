# Runs the layering check on GRAPH and expects its exit code RESULT and output matching EXPECT.
execute_process(COMMAND "${TOOL}" "${GRAPH}" RESULT_VARIABLE _result OUTPUT_VARIABLE _output)
if(NOT _result EQUAL RESULT)
    message(FATAL_ERROR "the check exited with ${_result}, not ${RESULT}: ${_output}")
endif()
if(NOT _output MATCHES "${EXPECT}")
    message(FATAL_ERROR "the check said: ${_output}")
endif()
