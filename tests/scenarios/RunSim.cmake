# Runs spool sim on a fresh save file and checks its exit code.
#   -DSPOOL=<exe> -DEXPECT=<code> -DSTORE=<file> [-DSCRIPT=<file>] [-DARGS=<a;b;c>]
#   [-DMESSAGE=<text the error output must hold>]
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm)
execute_process(COMMAND ${SPOOL} sim --store ${STORE} ${ARGS} ${SCRIPT}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "${EXPECT}")
  message(FATAL_ERROR "spool sim exited with ${code}, expected ${EXPECT}\n${out}\n${err}")
endif()
if(DEFINED MESSAGE)
  string(FIND "${err}" "${MESSAGE}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "spool sim exited with ${code} as expected, but its message lacks '${MESSAGE}':\n${err}")
  endif()
endif()
message(STATUS "exit ${code} as expected\n${err}")
