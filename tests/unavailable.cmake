# Reports the Windows tests as skipped for want of tools; under CI, where
# every test must run, as a failure.
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "Windows tests cannot run, missing: ${MISSING}")
endif()
message("SKIPPED: Windows tests need MinGW-w64 and wine64, missing: ${MISSING} "
        "(apt-get install g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64)")
