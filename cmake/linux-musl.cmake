# Linux against musl, linked statically: a run then costs about what the
# smallest static process costs. For this machine's processor, or for
# another one when cmake/linux-cross.cmake sets MUSL_DIR (musl's folder
# under /usr/lib) and MUSL_DEBIAN (Debian's name for the processor) first.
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
# Without musl for this machine's processor the build uses glibc, and says
# so in argtrace_libc; in CI mode (ARGTRACE_CI), where the release program
# must be the musl one, the project's CMakeLists.txt makes that an error. A
# cross build needs musl.
if(NOT MUSL_DIR)
  set(MUSL_DIR x86_64-linux-musl)
endif()
set(MUSL_LIB /usr/lib/${MUSL_DIR})
if(EXISTS ${MUSL_LIB}/musl-gcc.specs)
  set(static_pie_specs ${CMAKE_BINARY_DIR}/musl-static-pie.specs)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/musl-static-pie.specs.in ${static_pie_specs} @ONLY)
  # Quoted: the build folder's path may hold spaces.
  set(CMAKE_CXX_FLAGS_INIT "-specs=${MUSL_LIB}/musl-gcc.specs \"-specs=${static_pie_specs}\"")
  set(argtrace_libc musl)
elseif(MUSL_DEBIAN)
  message(FATAL_ERROR "musl for ${MUSL_DEBIAN} not found in ${MUSL_LIB} \
(dpkg --add-architecture ${MUSL_DEBIAN}, then apt-get install musl-dev:${MUSL_DEBIAN})")
else()
  message(STATUS "musl not found, building against glibc (apt-get install musl-tools for musl)")
  set(argtrace_libc glibc)
endif()
