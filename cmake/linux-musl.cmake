# Linux against musl, linked statically: a run then costs about what the
# smallest static process costs. For the processor of this machine's g++, or
# for another one when cmake/linux-cross.cmake sets musl_triple (musl's
# folder under /usr/lib), musl_debian (Debian's name for the processor) and
# musl_fetched ("SUITE VERSION" for a musl that cmake/fetch-later-debian.sh takes
# from a later Debian release) first.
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
if(NOT musl_triple)
  # Debian names musl's folder after the processor's glibc one:
  # x86_64-linux-gnu, x86_64-linux-musl.
  execute_process(COMMAND g++ -print-multiarch OUTPUT_VARIABLE multiarch
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "-gnu" "-musl" musl_triple "${multiarch}")
  set(musl_remedy "apt-get install musl-tools")
elseif(musl_fetched)
  set(musl_remedy "sudo cmake/fetch-later-debian.sh fetches musl ${musl_fetched}")
else()
  set(musl_remedy "dpkg --add-architecture ${musl_debian}, then apt-get install musl-dev:${musl_debian}")
endif()
set(musl_lib /usr/lib/${musl_triple})
if(musl_fetched)
  set(musl_lib /opt/argtrace-debian/${musl_triple}/usr/lib/${musl_triple})
  set(musl_found)
  if(EXISTS ${musl_lib}/../../../VERSION)
    file(STRINGS ${musl_lib}/../../../VERSION musl_found LIMIT_COUNT 1)
  endif()
  if(NOT musl_found STREQUAL musl_fetched)
    set(musl_lib "${musl_lib} (version '${musl_found}')")
  endif()
endif()
if(NOT musl_triple OR NOT EXISTS ${musl_lib}/musl-gcc.specs)
  message(FATAL_ERROR "musl not found in ${musl_lib}: the release programs are linked \
against musl (${musl_remedy})")
endif()
set(static_pie_specs ${CMAKE_BINARY_DIR}/musl-static-pie.specs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/musl-static-pie.specs.in ${static_pie_specs} @ONLY)
# Quoted: the build folder's path may hold spaces.
set(CMAKE_CXX_FLAGS_INIT "-specs=${musl_lib}/musl-gcc.specs \"-specs=${static_pie_specs}\"")
set(argtrace_libc musl)
