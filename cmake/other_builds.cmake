# Each program of programs.txt from its preset into <build>/NAME, and with tests each other Linux
# program's glibc build into <build>/NAME-glibc; configured now, so a missing tool names a test's skip.
# Sets argtrace_builds, argtrace_glibc_builds and argtrace_unbuilt_NAME (why NAME is not built).
# All configure at once: execute_process starts every command of a pipeline together.
set(jobs)
foreach(name IN LISTS argtrace_programs)
  set(processor ${argtrace_${name}_processor})
  if(argtrace_${name}_platform STREQUAL "Windows")
    list(APPEND jobs ${name}:windows:${processor})
    continue()
  endif()
  list(APPEND jobs ${name}:release:${processor})
  if(BUILD_TESTING AND NOT name STREQUAL argtrace_native)  # the dev build's own program is that
    list(APPEND jobs ${name}-glibc:cross:${processor})
  endif()
endforeach()
set(pipeline)
foreach(job IN LISTS jobs)
  string(REPLACE ":" ";" job ${job})
  list(GET job 0 folder)
  list(GET job 1 preset)
  list(GET job 2 processor)
  list(APPEND pipeline COMMAND sh -c "\"$@\" >/dev/null 2>\"${CMAKE_BINARY_DIR}/${folder}.log\"" sh
       ${CMAKE_COMMAND} --preset ${preset} -S ${PROJECT_SOURCE_DIR} -B ${CMAKE_BINARY_DIR}/${folder}
       -G ${CMAKE_GENERATOR} -DARGTRACE_PROCESSOR=${processor} -DARGTRACE_DEVELOPER_MODE=OFF)
endforeach()
execute_process(${pipeline} RESULTS_VARIABLE results)

set(argtrace_builds)
set(argtrace_glibc_builds)
foreach(job result IN ZIP_LISTS jobs results)
  string(REGEX REPLACE ":.*" "" folder ${job})
  if(result EQUAL 0)
    if(folder MATCHES "-glibc$")
      list(APPEND argtrace_glibc_builds ${folder})
    else()
      list(APPEND argtrace_builds ${folder})
    endif()
    add_custom_target(argtrace_${folder} ALL
                      COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/${folder} VERBATIM)
    continue()
  endif()
  # The first error's text, on one line.
  file(READ ${CMAKE_BINARY_DIR}/${folder}.log errors)
  string(REGEX MATCH "CMake Error[^\n]*\n\n?((  [^\n]*\n)+)" _ "${errors}")
  string(REGEX REPLACE "[ \n]+" " " reason "${CMAKE_MATCH_1}")
  string(STRIP "${reason}" reason)
  message(STATUS "${folder} program not built: ${reason}")
  set(argtrace_unbuilt_${folder} "${reason}")
endforeach()
