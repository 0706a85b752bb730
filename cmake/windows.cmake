# Windows, cross-compiled with Debian's MinGW-w64 compilers: the program
# windows-ARGTRACE_PROCESSOR of programs.txt beside this file: by default
# x86, the shipped 32-bit program; x64 is its 64-bit twin.
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARGTRACE_PROCESSOR)
if(NOT ARGTRACE_PROCESSOR)
  set(ARGTRACE_PROCESSOR x86)
endif()
set(argtrace_program windows-${ARGTRACE_PROCESSOR})
argtrace_find_compiler(${argtrace_program})
set(triple ${argtrace_${argtrace_program}_triple})
set(CMAKE_SYSTEM_NAME Windows)
if(ARGTRACE_PROCESSOR STREQUAL "x64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)  # Windows' own name
else()
  set(CMAKE_SYSTEM_PROCESSOR ${ARGTRACE_PROCESSOR})
endif()
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
