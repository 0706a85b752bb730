# Reads programs.txt beside this file, the one reader of it. Sets
# argtrace_programs, the programs' names in the table's order;
# argtrace_native, the name of the Linux program for this machine's own
# processor (empty where the table has none); and for each NAME:
#   argtrace_NAME_platform  Linux or Windows
#   argtrace_NAME_processor NAME without its platform
#   argtrace_NAME_debian    Debian's names for the processor (empty: Windows)
#   argtrace_NAME_triple    the compiler's triple
#   argtrace_NAME_musl      musl's folder (empty: Windows)
#   argtrace_NAME_musl_fetched "SUITE VERSION" where musl comes from a later
#                           Debian release than this machine's, else empty
#   argtrace_NAME_packages  the Debian packages that run it here
#   argtrace_NAME_runners   the commands that run it here, each a string of
#                           words (empty for the native program)
# and argtrace_later_debian, the folder where setup/later-debian.sh
# puts what it takes from a later Debian release.
#
# For the shell scripts, `cmake -D PRINT=WHAT -P cmake/programs.cmake`
# prints, one line each:
#   packages  every program's packages
#   programs  NAME DEBIAN TRIPLE RUNNER: DEBIAN is Debian's names separated
#             by "," ("-" for Windows), RUNNER the first command that runs
#             it, its words separated by spaces (nothing for the native one)
#   fetched   DEBIAN FOLDER SUITE VERSION for each musl from a later release
#   later-debian  argtrace_later_debian
cmake_policy(VERSION 3.25)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/programs.txt argtrace_lines REGEX "^[^# ]")
cmake_host_system_information(RESULT argtrace_host QUERY OS_PLATFORM)
set(argtrace_later_debian /opt/argtrace-debian)
set(argtrace_suite)  # this machine's Debian release, where it is one
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release argtrace_suite REGEX "^VERSION_CODENAME=")
  string(REPLACE "VERSION_CODENAME=" "" argtrace_suite "${argtrace_suite}")
endif()
set(argtrace_programs)
set(argtrace_native)
foreach(line IN LISTS argtrace_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields name debian triple musl needs)
  list(APPEND argtrace_programs ${name})
  string(REGEX MATCH "^(linux|windows)-(.+)$" _ "${name}")
  if(CMAKE_MATCH_1 STREQUAL "linux")
    set(argtrace_${name}_platform Linux)
  else()
    set(argtrace_${name}_platform Windows)
  endif()
  set(argtrace_${name}_processor ${CMAKE_MATCH_2})
  foreach(field IN ITEMS debian musl)
    if(${field} STREQUAL "-")
      set(${field})
    endif()
  endforeach()
  string(REPLACE "," ";" argtrace_${name}_debian "${debian}")
  set(argtrace_${name}_triple ${triple})
  set(argtrace_${name}_musl_fetched)
  if(musl MATCHES "^(.*)@(.*)=(.*)$")
    set(musl ${CMAKE_MATCH_1})
    if(NOT CMAKE_MATCH_2 STREQUAL argtrace_suite)
      set(argtrace_${name}_musl_fetched "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
    endif()
  endif()
  set(argtrace_${name}_musl ${musl})
  string(REPLACE "," ";" argtrace_${name}_packages "${needs}")
  list(JOIN fields " " runners)
  string(REGEX REPLACE " *[|] *" ";" argtrace_${name}_runners "${runners}")
  if(name STREQUAL "linux-${argtrace_host}")
    # Built by this machine's own compiler and run directly.
    set(argtrace_native ${name})
    set(argtrace_${name}_runners "")
    set(argtrace_${name}_packages "")
  endif()
endforeach()

# argtrace_apt(VAR PACKAGE...): the commands that install PACKAGEs as CI
# does, each foreign architecture (NAME:ARCH) added first.
function(argtrace_apt var)
  list(JOIN ARGN " " packages)
  set(commands "apt-get install --no-install-recommends ${packages}")
  if(packages MATCHES ":([^ ]+)")
    set(commands "dpkg --add-architecture ${CMAKE_MATCH_1} && apt-get update && ${commands}")
  endif()
  set(${var} "${commands}" PARENT_SCOPE)
endfunction()

# argtrace_find_compiler(NAME [PACKAGE...]): for the toolchain file of
# program NAME, its g++ as CMAKE_CXX_COMPILER. Stops for a name that the
# table lacks, for a missing compiler (naming PACKAGEs to install with it),
# and for a build folder whose cached compiler is another program's: it
# would build that program's code under this one's name.
function(argtrace_find_compiler name)
  if(NOT name IN_LIST argtrace_programs)
    message(FATAL_ERROR "ARGTRACE_PROCESSOR is '${ARGTRACE_PROCESSOR}': cmake/programs.txt has no \
program ${name}")
  endif()
  set(triple ${argtrace_${name}_triple})
  if(CMAKE_CXX_COMPILER AND NOT CMAKE_CXX_COMPILER MATCHES "/${triple}-g\\+\\+$")
    message(FATAL_ERROR "${CMAKE_BINARY_DIR} is configured for ${CMAKE_CXX_COMPILER}, not for \
${name}: configure each processor in a folder of its own (-B build/${name})")
  endif()
  find_program(CMAKE_CXX_COMPILER ${triple}-g++)
  if(NOT CMAKE_CXX_COMPILER)
    # Its package, as packaging/build-depends names it.
    set(package g++)
    if(triple MATCHES "^(.*)-w64-mingw32$")
      string(REPLACE "_" "-" package "g++-mingw-w64-${CMAKE_MATCH_1}")
    elseif(NOT name STREQUAL argtrace_native)
      set(package g++-${triple})
    endif()
    argtrace_apt(remedy ${package} ${ARGN})
    message(FATAL_ERROR "${triple}-g++ not found (${remedy})")
  endif()
endfunction()

if(NOT DEFINED PRINT OR NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  return()
endif()
set(lines)
if(PRINT STREQUAL "later-debian")
  set(lines ${argtrace_later_debian})
endif()
foreach(name IN LISTS argtrace_programs)
  if(PRINT STREQUAL "packages")
    list(APPEND lines ${argtrace_${name}_packages})
  elseif(PRINT STREQUAL "programs")
    set(debian -)
    if(argtrace_${name}_debian)
      list(JOIN argtrace_${name}_debian "," debian)
    endif()
    set(runner)
    if(NOT "${argtrace_${name}_runners}" STREQUAL "")
      list(GET argtrace_${name}_runners 0 runner)
    endif()
    list(APPEND lines "${name} ${debian} ${argtrace_${name}_triple} ${runner}")
  elseif(PRINT STREQUAL "fetched")
    if(argtrace_${name}_musl_fetched)
      list(GET argtrace_${name}_debian 0 debian)
      list(APPEND lines "${debian} ${argtrace_${name}_musl} ${argtrace_${name}_musl_fetched}")
    endif()
  elseif(NOT PRINT STREQUAL "later-debian")
    message(FATAL_ERROR "PRINT is '${PRINT}', not packages, programs, fetched or later-debian")
  endif()
endforeach()
list(REMOVE_DUPLICATES lines)
list(JOIN lines "\n" text)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
