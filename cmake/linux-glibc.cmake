# A plain build for another processor: the program linux-ARGTRACE_PROCESSOR
# of programs.txt beside this file, built with Debian's g++ for that
# processor against its glibc, dynamically, as the distribution's build
# daemon on that processor builds it natively.
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARGTRACE_PROCESSOR)
if(NOT ARGTRACE_PROCESSOR)
  message(FATAL_ERROR "cmake/linux-glibc.cmake builds for -DARGTRACE_PROCESSOR=NAME of cmake/programs.txt")
endif()
set(name linux-${ARGTRACE_PROCESSOR})
argtrace_find_compiler(${name})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ARGTRACE_PROCESSOR})
set(CMAKE_FIND_ROOT_PATH /usr/${argtrace_${name}_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
