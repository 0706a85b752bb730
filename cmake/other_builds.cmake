# Each program of programs.txt from its preset into <build>/NAME, and with tests each other Linux
# program's distribution build into <build>/NAME-glibc; configured now, so that a missing tool names a
# test's skip, and at once, as execute_process starts every command of a pipeline together.
macro(argtrace_configure folder preset)
  list(APPEND folders ${folder})
  list(APPEND pipeline COMMAND sh -c "\"$@\" >/dev/null 2>\"${CMAKE_BINARY_DIR}/${folder}.log\"" sh
       ${CMAKE_COMMAND} --preset ${preset} -S ${PROJECT_SOURCE_DIR} -B ${CMAKE_BINARY_DIR}/${folder}
       -G ${CMAKE_GENERATOR} -DARGTRACE_PROCESSOR=${argtrace_${name}_processor} -DARGTRACE_DEVELOPER_MODE=OFF)
endmacro()
foreach(name IN LISTS argtrace_programs)
  if(argtrace_${name}_platform STREQUAL "Windows")
    argtrace_configure(${name} windows)
    continue()
  endif()
  argtrace_configure(${name} release)
  if(BUILD_TESTING AND NOT name STREQUAL argtrace_native)  # the dev build's own program is that
    argtrace_configure(${name}-glibc cross)
  endif()
endforeach()
execute_process(${pipeline} RESULTS_VARIABLE results)

set(argtrace_builds "")  # the release programs built, each by target argtrace_NAME
foreach(folder result IN ZIP_LISTS folders results)
  if(NOT result EQUAL 0)
    # Why it is not built: the first error's text, on one line; a target that needs it fails, saying so.
    file(READ ${CMAKE_BINARY_DIR}/${folder}.log errors)
    string(REGEX MATCH "CMake Error[^\n]*\n\n?  ([^\n]*(\n  [^\n]*)*)" _ "${errors}")
    string(REGEX REPLACE "[ \n]+" " " argtrace_unbuilt_${folder} "${CMAKE_MATCH_1}")
    set(why "${folder} program not built: ${argtrace_unbuilt_${folder}}")
    message(STATUS "${why}")
    add_custom_target(argtrace_${folder} COMMAND ${CMAKE_COMMAND} -E echo "${why}"
                      COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
    continue()
  elseif(NOT folder MATCHES "-glibc$")
    list(APPEND argtrace_builds ${folder})
  endif()
  add_custom_target(argtrace_${folder} ALL
                    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/${folder} VERBATIM)
endforeach()

# release_packages: every program's packages; native_packages: this machine's (each with the source archive).
function(argtrace_packages target folder)
  list(TRANSFORM ARGN PREPEND argtrace_ OUTPUT_VARIABLE builds)
  add_custom_target(${target}
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/release.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
            ${CMAKE_BINARY_DIR} ${argtrace_version} ${release_epoch} ${CMAKE_BINARY_DIR}/${folder} ${ARGN}
    DEPENDS ${builds}
    VERBATIM)
endfunction()
argtrace_packages(release_packages packages ${argtrace_programs})
if(argtrace_native)
  argtrace_packages(native_packages native-packages ${argtrace_native})
endif()
