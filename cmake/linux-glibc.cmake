# A plain build of linux-ARGTRACE_PROCESSOR of programs.txt with Debian's cross g++, dynamic against
# glibc, as the distribution's build daemon on that processor builds it natively.
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)
argtrace_name(linux "")
argtrace_toolchain(${name})
