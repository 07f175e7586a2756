# Runs PROGRAM, built from crash_check.cpp, under EMULATOR, and passes when the crash ended it with a failure that
# names the test.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0 OR NOT output MATCHES "Unhandled exception 0xC0000005 at [^ ]+ in Crash\\.ANullPointerIsWritten")
    message(FATAL_ERROR "The crash ended the program with ${result}:\n${output}")
endif()
