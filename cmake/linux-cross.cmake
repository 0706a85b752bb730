# Linux on another processor, against musl and static like the x86-64
# release program: the processor ARGTRACE_PROCESSOR names, one line of
# processors.txt beside this file, with Debian's cross compiler.
include(${CMAKE_CURRENT_LIST_DIR}/processors.cmake)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARGTRACE_PROCESSOR)
if(NOT ARGTRACE_PROCESSOR IN_LIST argtrace_processors)
  message(FATAL_ERROR "ARGTRACE_PROCESSOR is '${ARGTRACE_PROCESSOR}', not one of ${argtrace_processors}")
endif()
set(name ${ARGTRACE_PROCESSOR})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${name})
# One folder, one processor: a compiler found for another processor stays in
# the cache, and would build that processor's program under this one's name.
if(CMAKE_CXX_COMPILER AND NOT CMAKE_CXX_COMPILER MATCHES "/${argtrace_${name}_triple}-g\\+\\+$")
  message(FATAL_ERROR "${CMAKE_BINARY_DIR} is configured for ${CMAKE_CXX_COMPILER}, not for \
${name}: configure each processor in a folder of its own (-B build/linux-${name})")
endif()
find_program(CMAKE_CXX_COMPILER ${argtrace_${name}_triple}-g++)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "${argtrace_${name}_triple}-g++ not found \
(apt-get install g++-${argtrace_${name}_triple})")
endif()
# The program is linked only statically; the compiler check links nothing.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(musl_triple ${argtrace_${name}_musl})
set(musl_fetched ${argtrace_${name}_musl_fetched})
list(GET argtrace_${name}_debian 0 musl_debian)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
