# 64-bit ARM Linux, against musl and static like the x86-64 release program:
# Debian's cross compiler with musl-dev:arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
find_program(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "aarch64-linux-gnu-g++ not found (apt-get install g++-aarch64-linux-gnu)")
endif()
# The program is linked only as a static PIE; the compiler check links nothing.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(MUSL_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
