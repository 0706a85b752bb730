# Runs CPack in the Linux build BUILD and in the builds OTHERS inside it,
# gathers the packages in OUT and writes SHA256SUMS over them, as
# `sha256sum -c` reads it.
file(REMOVE_RECURSE ${OUT})
list(TRANSFORM OTHERS PREPEND ${BUILD}/)
foreach(build IN LISTS OTHERS ITEMS ${BUILD})
  set(work ${build}/cpack)
  file(REMOVE_RECURSE ${work})
  execute_process(COMMAND ${CPACK} --config ${build}/CPackConfig.cmake -B ${work}
                  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE rc)
  # CPack remarks that the Debian package depends on nothing: it does not,
  # on purpose, being one static program.
  string(REGEX REPLACE "[^\n]*CPACK_DEBIAN_PACKAGE_DEPENDS not set[^\n]*\n" "" log "${log}")
  message("${log}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed in ${build}: ${rc}")
  endif()
  file(GLOB made ${work}/*.zip ${work}/*.tar.gz ${work}/*.deb)
  file(COPY ${made} DESTINATION ${OUT})
endforeach()

file(GLOB packages RELATIVE ${OUT} ${OUT}/*)
list(SORT packages)
set(sums)
foreach(package IN LISTS packages)
  file(SHA256 ${OUT}/${package} hash)
  string(APPEND sums "${hash}  ${package}\n")
endforeach()
file(WRITE ${OUT}/SHA256SUMS "${sums}")
message(STATUS "Packages in ${OUT}:\n${sums}")
