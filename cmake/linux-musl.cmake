# Linux on x86-64 against musl, the C library of Debian's musl-tools, linked
# statically: a run then costs about what the smallest static process costs.
#
# The compiler is the system's g++ with musl's specs file, which puts musl's
# headers and libraries in place of glibc's. libstdc++'s headers do not come
# along (they are written for glibc), so the program includes the C library's
# own headers; it uses nothing of libstdc++ at run time, and the static link
# takes nothing from it.
#
# musl's specs file links -static-pie as a dynamic program; musl-static-pie.specs
# beside this file links it as a static PIE, started by musl's rcrt1.o.
#
# Without musl-tools this file changes nothing and the build uses glibc; in CI
# mode (ARGTRACE_CI), where the release program must be the musl one, the
# project's CMakeLists.txt makes that an error.
set(ARGTRACE_MUSL_SPECS /usr/lib/x86_64-linux-musl/musl-gcc.specs)
if(EXISTS ${ARGTRACE_MUSL_SPECS})
  # Quoted: the source folder's path may hold spaces.
  set(CMAKE_CXX_FLAGS_INIT
      "-specs=${ARGTRACE_MUSL_SPECS} \"-specs=${CMAKE_CURRENT_LIST_DIR}/musl-static-pie.specs\"")
  set(ARGTRACE_LIBC musl)
else()
  message(STATUS "musl not found, building against glibc (apt-get install musl-tools for musl)")
  set(ARGTRACE_LIBC glibc)
endif()
