# windows-ARGTRACE_PROCESSOR of programs.txt with Debian's MinGW-w64 g++; x86 by default.
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)
if(NOT ARGTRACE_PROCESSOR)
  set(ARGTRACE_PROCESSOR x86)
endif()
set(argtrace_program windows-${ARGTRACE_PROCESSOR})
argtrace_toolchain(${argtrace_program})
if(ARGTRACE_PROCESSOR STREQUAL "x64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)  # Windows' own name
endif()
set(CMAKE_RC_COMPILER ${argtrace_${argtrace_program}_triple}-windres)
