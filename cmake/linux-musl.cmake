# Linux against musl, linked statically: a run then costs about what the
# smallest static process costs. For the processor of this machine's g++, or
# for another one when cmake/linux-cross.cmake sets musl_triple (musl's
# folder under /usr/lib) and musl_debian (Debian's name for the processor)
# first.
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
  set(musl_package musl-tools)
else()
  set(musl_package "musl-dev:${musl_debian} (after dpkg --add-architecture ${musl_debian})")
endif()
set(musl_lib /usr/lib/${musl_triple})
if(NOT musl_triple OR NOT EXISTS ${musl_lib}/musl-gcc.specs)
  message(FATAL_ERROR "musl not found in '${musl_lib}': the release programs are linked \
against musl (apt-get install ${musl_package})")
endif()
set(static_pie_specs ${CMAKE_BINARY_DIR}/musl-static-pie.specs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/musl-static-pie.specs.in ${static_pie_specs} @ONLY)
# Quoted: the build folder's path may hold spaces.
set(CMAKE_CXX_FLAGS_INIT "-specs=${musl_lib}/musl-gcc.specs \"-specs=${static_pie_specs}\"")
set(argtrace_libc musl)
