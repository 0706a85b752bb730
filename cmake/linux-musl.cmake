# The release program linux-ARGTRACE_PROCESSOR of programs.txt (default: this machine's): Debian's g++
# with musl's specs, static. libstdc++'s headers are glibc's, so the program includes the C library's.
# musl's specs link -static-pie as a dynamic program; musl-static-pie.specs.in makes it a static PIE.
include(${CMAKE_CURRENT_LIST_DIR}/programs.cmake)
argtrace_name(linux ${argtrace_host})
set(argtrace_program ${name})
set(musl_package ${argtrace_${name}_build})
list(POP_FRONT musl_package)  # the compiler's
argtrace_apt(remedy ${musl_package})
set(fetched ${argtrace_${name}_musl_fetched})
set(musl_lib /usr/lib/${argtrace_${name}_musl})
if(fetched)
  set(remedy "sudo setup/later-debian.sh")
  set(root ${argtrace_later_debian}/${argtrace_${name}_musl})
  set(musl_lib ${root}${musl_lib})
  if(EXISTS ${root}/VERSION)
    file(STRINGS ${root}/VERSION found)
  endif()
  if(NOT "${found}" STREQUAL fetched)
    set(musl_lib "${musl_lib} (version '${found}', not '${fetched}')")
  endif()
else()
  # A Debian release whose archive lacks this architecture has no musl for it.
  string(REGEX REPLACE ";.*" "" debian "${argtrace_${name}_debian}")
  file(GLOB releases /var/lib/apt/lists/*_dists_${argtrace_suite}_InRelease)
  execute_process(COMMAND grep -qE "^Architectures:.* ${debian}( |$)" /dev/null ${releases}
                  RESULT_VARIABLE lacking)
  if(releases AND lacking)
    message(FATAL_ERROR "musl for ${debian} cannot be had on this machine: Debian ${argtrace_suite} \
has no ${debian}, and the release programs are linked against musl")
  endif()
endif()
argtrace_toolchain(${name} ${musl_package})  # musl's, too: installing it again changes nothing
if(NOT name STREQUAL argtrace_native)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)  # static only: the compiler check links nothing
endif()
if(NOT EXISTS ${musl_lib}/musl-gcc.specs)
  message(FATAL_ERROR "musl not found in ${musl_lib}: the release programs are linked \
against musl (${remedy})")
endif()
set(static_pie_specs ${CMAKE_BINARY_DIR}/musl-static-pie.specs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/musl-static-pie.specs.in ${static_pie_specs} @ONLY)
# Quoted: the build folder's path may hold spaces.
set(CMAKE_CXX_FLAGS_INIT "-specs=${musl_lib}/musl-gcc.specs \"-specs=${static_pie_specs}\"")
