# The programs of cmake/programs.txt, each built from its preset (release or
# windows, with -DARGTRACE_PROCESSOR) into <build>/NAME as part of `all`;
# the tests, the packages and the benchmark use them. Where the build has
# tests, also each other Linux program's distribution build (the cross
# preset: dynamic, against its glibc) into <build>/NAME-glibc, for its
# tests alone. Each is configured now, so that a missing cross tool shows
# at once: the error its toolchain file gives becomes the reason its tests
# are skipped. argtrace_builds and argtrace_glibc_builds name the programs
# whose builds are made here; for each of the others argtrace_unbuilt_NAME
# (or NAME-glibc) says why not.

# argtrace_nested_build(FOLDER PRESET PROCESSOR OUT): configures FOLDER of
# the build from PRESET for PROCESSOR; appends FOLDER to the list OUT if it
# could, else sets argtrace_unbuilt_FOLDER to the reason.
function(argtrace_nested_build folder preset processor out)
  set(dir ${CMAKE_BINARY_DIR}/${folder})
  execute_process(
    COMMAND ${CMAKE_COMMAND} --preset ${preset} -S ${PROJECT_SOURCE_DIR} -B ${dir}
            -G ${CMAKE_GENERATOR} -DARGTRACE_PROCESSOR=${processor} -DARGTRACE_DEVELOPER_MODE=OFF
    OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    set(${out} ${${out}} ${folder} PARENT_SCOPE)
    add_custom_target(argtrace_${folder} ALL COMMAND ${CMAKE_COMMAND} --build ${dir} VERBATIM)
    return()
  endif()
  # The first error's text, on one line.
  string(REGEX MATCH "CMake Error[^\n]*\n\n?((  [^\n]*\n)+)" _ "${errors}")
  string(REGEX REPLACE "[ \n]+" " " reason "${CMAKE_MATCH_1}")
  string(STRIP "${reason}" reason)
  message(STATUS "${folder} program not built: ${reason}")
  set(argtrace_unbuilt_${folder} "${reason}" PARENT_SCOPE)
endfunction()

set(argtrace_builds)
set(argtrace_glibc_builds)
foreach(name IN LISTS argtrace_programs)
  set(processor ${argtrace_${name}_processor})
  if(argtrace_${name}_platform STREQUAL "Windows")
    argtrace_nested_build(${name} windows ${processor} argtrace_builds)
    continue()
  endif()
  argtrace_nested_build(${name} release ${processor} argtrace_builds)
  if(BUILD_TESTING AND NOT name STREQUAL argtrace_native)  # the dev build's own program is that
    argtrace_nested_build(${name}-glibc cross ${processor} argtrace_glibc_builds)
  endif()
endforeach()
