# Windows, cross-compiled with Debian's MinGW-w64 compilers: the program
# windows-ARGTRACE_PROCESSOR of programs.txt beside this file: by default
# x86, the shipped 32-bit program; x64 is its 64-bit twin.
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARGTRACE_PROCESSOR)
if(NOT ARGTRACE_PROCESSOR)
  set(ARGTRACE_PROCESSOR x86)
endif()
set(argtrace_program windows-${ARGTRACE_PROCESSOR})
if(NOT argtrace_${argtrace_program}_platform STREQUAL "Windows")
  message(FATAL_ERROR "ARGTRACE_PROCESSOR is '${ARGTRACE_PROCESSOR}': cmake/programs.txt has no \
program ${argtrace_program}")
endif()
set(triple ${argtrace_${argtrace_program}_triple})
set(CMAKE_SYSTEM_NAME Windows)
if(ARGTRACE_PROCESSOR STREQUAL "x64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)  # Windows' own name
else()
  set(CMAKE_SYSTEM_PROCESSOR ${ARGTRACE_PROCESSOR})
endif()
# One folder, one processor, as in cmake/linux-musl.cmake.
if(CMAKE_CXX_COMPILER AND NOT CMAKE_CXX_COMPILER MATCHES "/${triple}-g\\+\\+$")
  message(FATAL_ERROR "${CMAKE_BINARY_DIR} is configured for ${CMAKE_CXX_COMPILER}, not for \
${argtrace_program}: configure each processor in a folder of its own (-B build/${argtrace_program})")
endif()
find_program(CMAKE_CXX_COMPILER ${triple}-g++)
if(NOT CMAKE_CXX_COMPILER)
  list(JOIN argtrace_${argtrace_program}_packages " " needs)
  message(FATAL_ERROR "${triple}-g++ not found (apt-get install ${needs})")
endif()
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
