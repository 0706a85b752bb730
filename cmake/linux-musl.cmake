# Linux against musl, linked statically: a run then costs about what the
# smallest static process costs. The program linux-ARGTRACE_PROCESSOR of
# programs.txt beside this file (default: this machine's processor), built
# with Debian's g++ for that processor: cross-compiled for any other.
#
# The compiler is g++ with musl's specs file, which puts musl's headers and
# libraries in place of glibc's. libstdc++'s headers do not come along (they
# are written for glibc), so the program includes the C library's own
# headers; it uses nothing of libstdc++ at run time, and the static link
# takes nothing from it.
#
# musl's specs file links -static-pie as a dynamic program; the specs made
# from musl-static-pie.specs.in beside this file link it as a static PIE,
# started by musl's rcrt1.o.
#
# Without musl the configuration stops: the release programs are musl's.
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARGTRACE_PROCESSOR)
if(NOT ARGTRACE_PROCESSOR)
  set(ARGTRACE_PROCESSOR ${argtrace_host})
endif()
set(argtrace_program linux-${ARGTRACE_PROCESSOR})
set(name ${argtrace_program})
# musl's package, of this processor's Debian architecture where it is
# another; a release whose archive lacks that architecture has none.
list(GET argtrace_${name}_debian 0 debian)
set(needs musl-dev:${debian})
if(name STREQUAL argtrace_native)
  set(needs musl-dev)
endif()
set(musl_triple ${argtrace_${name}_musl})
set(musl_fetched ${argtrace_${name}_musl_fetched})
set(musl_lib /usr/lib/${musl_triple})
argtrace_apt(musl_remedy ${needs})
if(musl_fetched)
  set(musl_remedy "sudo setup/later-debian.sh")
  set(musl_lib ${argtrace_later_debian}/${musl_triple}/usr/lib/${musl_triple})
  set(musl_found)
  if(EXISTS ${musl_lib}/../../../VERSION)
    file(STRINGS ${musl_lib}/../../../VERSION musl_found LIMIT_COUNT 1)
  endif()
  if(NOT musl_found STREQUAL musl_fetched)
    set(musl_lib "${musl_lib} (version '${musl_found}', not '${musl_fetched}')")
  endif()
else()
  file(GLOB releases /var/lib/apt/lists/*_dists_${argtrace_suite}_InRelease)
  set(architectures)
  foreach(release IN LISTS releases)
    file(STRINGS ${release} line REGEX "^Architectures: ")
    string(APPEND architectures " ${line} ")
  endforeach()
  if(releases AND NOT architectures MATCHES " ${debian} ")
    message(FATAL_ERROR "musl for ${debian} cannot be had on this machine: Debian ${argtrace_suite} \
has no ${debian}, and the release programs are linked against musl")
  endif()
endif()
set(musl_package)
if(NOT EXISTS ${musl_lib}/musl-gcc.specs AND NOT musl_fetched)
  set(musl_package ${needs})  # installed with the compiler, where that is missing too
endif()
argtrace_find_compiler(${name} ${musl_package})
if(NOT name STREQUAL argtrace_native)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${ARGTRACE_PROCESSOR})
  # The program is linked only statically; the compiler check links nothing.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
endif()
if(NOT EXISTS ${musl_lib}/musl-gcc.specs)
  message(FATAL_ERROR "musl not found in ${musl_lib}: the release programs are linked \
against musl (${musl_remedy})")
endif()
set(static_pie_specs ${CMAKE_BINARY_DIR}/musl-static-pie.specs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/musl-static-pie.specs.in ${static_pie_specs} @ONLY)
# Quoted: the build folder's path may hold spaces.
set(CMAKE_CXX_FLAGS_INIT "-specs=${musl_lib}/musl-gcc.specs \"-specs=${static_pie_specs}\"")
