# Reads programs.txt into argtrace_programs, argtrace_native (this machine's Linux program, if listed),
# argtrace_later_debian (setup/later-debian.sh's folder) and each NAME's argtrace_NAME_FIELD, set below;
# `cmake -D PRINT=WHAT -P cmake/programs.cmake` prints print_WHAT to the shell scripts, a line each.
cmake_policy(VERSION 3.25)
set(argtrace_later_debian /opt/argtrace-debian)
cmake_host_system_information(RESULT argtrace_host QUERY OS_PLATFORM)
cmake_host_system_information(RESULT argtrace_suite QUERY DISTRIB_VERSION_CODENAME)  # Debian's: bookworm
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/programs.txt argtrace_lines REGEX "^[^# ]")
set(argtrace_programs)
set(print_later-debian ${argtrace_later_debian})
set(print_build-depends cmake ninja-build g++ zip dpkg-dev)  # and each program's compiler and musl, below
foreach(line IN LISTS argtrace_lines)
  string(REGEX REPLACE " +" ";" fields "${line}")
  list(POP_FRONT fields name debian triple musl needs)
  list(JOIN fields " " runners)
  if(name STREQUAL "linux-${argtrace_host}")  # built by this machine's own compiler and run directly
    set(argtrace_native ${name})
    set(needs "")
    set(runners "")
  endif()
  list(APPEND argtrace_programs ${name})
  string(REGEX MATCH "^(.)([a-z]+)-(.+)$" _ "${name}")
  string(TOUPPER ${CMAKE_MATCH_1} initial)
  set(argtrace_${name}_platform ${initial}${CMAKE_MATCH_2})
  set(argtrace_${name}_processor ${CMAKE_MATCH_3})
  set(argtrace_${name}_triple ${triple})
  string(REPLACE "," ";" argtrace_${name}_packages "${needs}")  # what runs it here
  string(REGEX REPLACE " *[|] *" ";" argtrace_${name}_runners "${runners}")
  string(REGEX REPLACE ";.*" "" runner "${argtrace_${name}_runners}")
  list(APPEND print_programs "${name} ${debian} ${triple} ${runner}")
  string(REGEX MATCHALL "[a-z0-9]+" argtrace_${name}_debian "${debian}")
  string(REGEX REPLACE ",.*" "" debian "${debian}")  # whose musl it links
  # What builds it: its compiler's package, then its musl's.
  if(triple MATCHES "^(.*)-w64-mingw32$")
    string(REPLACE "_" "-" argtrace_${name}_build "g++-mingw-w64-${CMAKE_MATCH_1}")
  elseif(name STREQUAL argtrace_native)
    set(argtrace_${name}_build g++ musl-dev)
  else()
    set(argtrace_${name}_build g++-${triple} musl-dev:${debian})
  endif()
  if(musl MATCHES "^(.*)@(.*)=(.*)$")
    set(musl ${CMAKE_MATCH_1})
    if(NOT CMAKE_MATCH_2 STREQUAL argtrace_suite)  # musl from a later Debian release than this machine's
      set(argtrace_${name}_musl_fetched "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
      list(APPEND print_fetched "${debian} ${musl} ${argtrace_${name}_musl_fetched}")
      list(POP_BACK argtrace_${name}_build)
    endif()
  endif()
  string(REGEX REPLACE "^-$" "" argtrace_${name}_musl "${musl}")
  list(APPEND print_packages ${argtrace_${name}_packages})
  list(APPEND print_build-depends ${argtrace_${name}_build})
endforeach()

# argtrace_apt(VAR PACKAGE...): the commands that install PACKAGEs, a foreign architecture added first.
function(argtrace_apt var)
  list(JOIN ARGN " " packages)
  set(commands "apt-get install --no-install-recommends ${packages}")
  if(packages MATCHES ":([^ ]+)")
    set(commands "dpkg --add-architecture ${CMAKE_MATCH_1} && apt-get update && ${commands}")
  endif()
  set(${var} "${commands}" PARENT_SCOPE)
endfunction()

# argtrace_name(PLATFORM DEFAULT), for cmake/'s toolchain files: name, PLATFORM-ARGTRACE_PROCESSOR
# (-DEFAULT where that is empty), a program of programs.txt.
macro(argtrace_name platform default)
  if(NOT ARGTRACE_PROCESSOR)
    set(ARGTRACE_PROCESSOR ${default})
  endif()
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARGTRACE_PROCESSOR)  # for try_compile's toolchain too
  set(name ${platform}-${ARGTRACE_PROCESSOR})
  if(NOT name IN_LIST argtrace_programs)
    message(FATAL_ERROR "ARGTRACE_PROCESSOR is '${ARGTRACE_PROCESSOR}': cmake/programs.txt has no \
program ${name}")
  endif()
endmacro()

# argtrace_toolchain(NAME [PACKAGE...]): NAME's g++, or a stop that names what installs it (with PACKAGEs);
# for NAME's system, but where NAME is this machine's own.
function(argtrace_toolchain name)
  set(triple ${argtrace_${name}_triple})
  if(CMAKE_CXX_COMPILER AND NOT CMAKE_CXX_COMPILER MATCHES "/${triple}-g\\+\\+$")
    message(FATAL_ERROR "${CMAKE_BINARY_DIR} is configured for ${CMAKE_CXX_COMPILER}, not for \
${name}: configure each processor in a folder of its own (-B build/${name})")
  endif()
  find_program(CMAKE_CXX_COMPILER ${triple}-g++)
  if(NOT CMAKE_CXX_COMPILER)
    list(GET argtrace_${name}_build 0 compiler)
    argtrace_apt(remedy ${compiler} ${ARGN})
    message(FATAL_ERROR "${triple}-g++ not found (${remedy})")
  endif()
  if(NOT name STREQUAL argtrace_native)
    set(CMAKE_SYSTEM_NAME ${argtrace_${name}_platform} PARENT_SCOPE)
    set(CMAKE_SYSTEM_PROCESSOR ${argtrace_${name}_processor} PARENT_SCOPE)
  endif()
endfunction()

if(NOT DEFINED PRINT OR NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  return()
elseif(NOT PRINT MATCHES "^(packages|build-depends|programs|fetched|later-debian)$")
  message(FATAL_ERROR "PRINT is '${PRINT}', not packages, build-depends, programs, fetched or later-debian")
endif()
list(REMOVE_DUPLICATES print_${PRINT})
list(JOIN print_${PRINT} "\n" text)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
