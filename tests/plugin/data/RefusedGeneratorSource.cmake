# Writes a copy of a generator's source with one text replaced and expects the generator to
# refuse it with a message that matches EXPECT. The generator is called with the copy, SECOND
# (its second input), the output source file, the namespace "Test" and EXTRA (may be empty), or
# with the copy and ARGUMENTS ("|" between them) when they are given.
file(READ "${SOURCE}" _text)
string(FIND "${_text}" "${FROM}" _at)
if(_at EQUAL -1)
    message(FATAL_ERROR "the source no longer holds: ${FROM}")
endif()
string(REPLACE "${FROM}" "${TO}" _text "${_text}")
file(WRITE "${OUTPUT}" "${_text}")
if(DEFINED ARGUMENTS)
    string(REPLACE "|" ";" ARGUMENTS "${ARGUMENTS}")
else()
    set(ARGUMENTS "${SECOND}" "${OUTPUT}.cpp" Test ${EXTRA})
endif()
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" ${ARGUMENTS} RESULT_VARIABLE _result ERROR_VARIABLE _error)
if(_result EQUAL 0)
    message(FATAL_ERROR "the generator accepted ${OUTPUT}")
endif()
if(NOT _error MATCHES "${EXPECT}")
    message(FATAL_ERROR "the generator refused ${OUTPUT}, but said: ${_error}")
endif()
