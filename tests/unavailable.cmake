# Stands in for tests that cannot run here for want of tools: reported as
# skipped with the reason, or under CI, where every test must run, as failed.
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "cannot run: ${REASON}")
endif()
message("SKIPPED: ${REASON}")
