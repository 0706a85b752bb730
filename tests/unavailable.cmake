# Stands in for tests that cannot run here for want of tools: reported as
# skipped with the reason, or in CI mode (ARGTRACE_CI), where every test must
# run, as failed.
if(CI)
  message(FATAL_ERROR "cannot run: ${REASON}")
endif()
message("SKIPPED: ${REASON}")
