# windows-ARGTRACE_PROCESSOR of programs.txt with Debian's MinGW-w64 g++; x86 by default.
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)
argtrace_name(windows x86)
set(argtrace_program ${name})
argtrace_toolchain(${name})
if(ARGTRACE_PROCESSOR STREQUAL "x64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)  # Windows' own name
endif()
set(CMAKE_RC_COMPILER ${argtrace_${name}_triple}-windres)
