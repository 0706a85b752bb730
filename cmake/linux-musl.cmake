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
argtrace_find_compiler(${name})
if(NOT name STREQUAL argtrace_native)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${ARGTRACE_PROCESSOR})
  # The program is linked only statically; the compiler check links nothing.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
endif()
# musl's package, of this processor's Debian architecture where it is another.
list(GET argtrace_${name}_debian 0 debian)
set(needs musl-dev:${debian})
if(name STREQUAL argtrace_native)
  set(needs musl-dev)
endif()
set(musl_triple ${argtrace_${name}_musl})
set(musl_fetched ${argtrace_${name}_musl_fetched})
set(musl_lib /usr/lib/${musl_triple})
set(musl_remedy "apt-get install ${needs}")
if(needs MATCHES ":(.+)$")
  set(musl_remedy "dpkg --add-architecture ${CMAKE_MATCH_1}; apt-get update; ${musl_remedy}")
endif()
if(musl_fetched)
  set(musl_remedy "sudo setup/later-debian.sh fetches musl ${musl_fetched}")
  set(musl_lib ${argtrace_later_debian}/${musl_triple}/usr/lib/${musl_triple})
  set(musl_found)
  if(EXISTS ${musl_lib}/../../../VERSION)
    file(STRINGS ${musl_lib}/../../../VERSION musl_found LIMIT_COUNT 1)
  endif()
  if(NOT musl_found STREQUAL musl_fetched)
    set(musl_lib "${musl_lib} (version '${musl_found}')")
  endif()
endif()
if(NOT EXISTS ${musl_lib}/musl-gcc.specs)
  message(FATAL_ERROR "musl not found in ${musl_lib}: the release programs are linked \
against musl (${musl_remedy})")
endif()
set(static_pie_specs ${CMAKE_BINARY_DIR}/musl-static-pie.specs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/musl-static-pie.specs.in ${static_pie_specs} @ONLY)
# Quoted: the build folder's path may hold spaces.
set(CMAKE_CXX_FLAGS_INIT "-specs=${musl_lib}/musl-gcc.specs \"-specs=${static_pie_specs}\"")
