# Starts (ACTION=start) or stops (ACTION=stop) a persistent wine server for
# $ENV{WINEPREFIX}, creating the prefix on first use. Output goes to files so
# that no wine process holds on to the test runner's pipes. WINE32, where
# given, is the 32-bit loader: a prefix made while it could not run (after
# a reboot, before setup/wine32.sh ran again) has no 32-bit half, and
# is made again once it can.
set(log $ENV{WINEPREFIX}.log)
if(ACTION STREQUAL "start")
  if(WINE32 AND EXISTS $ENV{WINEPREFIX} AND NOT EXISTS $ENV{WINEPREFIX}/drive_c/windows/syswow64)
    execute_process(COMMAND ${WINE32} --version RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0)
      file(REMOVE_RECURSE $ENV{WINEPREFIX})
    endif()
  endif()
  file(MAKE_DIRECTORY $ENV{WINEPREFIX})
  execute_process(COMMAND ${WINESERVER} -p OUTPUT_FILE ${log} ERROR_FILE ${log}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "wineserver -p failed: ${rc}")
  endif()
  execute_process(COMMAND ${SETARCH} --addr-no-randomize ${WINE} wineboot -i
                  OUTPUT_FILE ${log}.boot ERROR_FILE ${log}.boot RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(READ ${log}.boot boot)
    message(FATAL_ERROR "wineboot failed: ${rc}\n${boot}")
  endif()
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND ${WINESERVER} -k OUTPUT_FILE ${log} ERROR_FILE ${log})
endif()
