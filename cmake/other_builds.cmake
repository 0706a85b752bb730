# The programs of cmake/programs.txt, each built from its preset (release or
# windows, with -DARGTRACE_PROCESSOR) into <build>/NAME, as part of
# `all`; the tests, the packages and the benchmark use them. Each is
# configured now, so that a missing cross tool shows at once: the error its
# toolchain file gives becomes the reason its tests are skipped (in CI mode,
# an error). argtrace_builds names those built here; for each of the others
# argtrace_unbuilt_NAME says why it is not.
set(argtrace_builds)
foreach(name IN LISTS argtrace_programs)
  set(dir ${CMAKE_BINARY_DIR}/${name})
  if(argtrace_${name}_platform STREQUAL "Linux")
    set(preset release)
  else()
    set(preset windows)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} --preset ${preset} -S ${PROJECT_SOURCE_DIR} -B ${dir}
            -G ${CMAKE_GENERATOR} -DARGTRACE_PROCESSOR=${argtrace_${name}_processor}
            -DARGTRACE_CI=${ARGTRACE_CI} -DARGTRACE_DEVELOPER_MODE=OFF
    OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    list(APPEND argtrace_builds ${name})
    add_custom_target(argtrace_${name} ALL COMMAND ${CMAKE_COMMAND} --build ${dir} VERBATIM)
    continue()
  endif()
  # The first error's text, on one line.
  string(REGEX MATCH "CMake Error[^\n]*\n\n?((  [^\n]*\n)+)" _ "${errors}")
  string(REGEX REPLACE "[ \n]+" " " reason "${CMAKE_MATCH_1}")
  string(STRIP "${reason}" argtrace_unbuilt_${name})
  if(ARGTRACE_CI)
    message(FATAL_ERROR "CI mode: the ${name} program cannot be built:\n${errors}")
  endif()
  message(STATUS "${name} program not built: ${argtrace_unbuilt_${name}}")
endforeach()
