# Runs CPack in each of the builds BUILDS inside the build BUILD, makes the
# source archive of the git work tree SOURCE (what HEAD tracks, in one
# folder argtrace-VERSION/), gathers them in OUT and writes SHA256SUMS over
# them, as `sha256sum -c` reads it. README.md must name exactly these files.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# cpack(BUILD ARGS...): runs CPack on the build BUILD with ARGS.
function(cpack build)
  execute_process(COMMAND ${CPACK} --config ${BUILD}/${build}/CPackConfig.cmake ${ARGN}
                          -B ${BUILD}/${build}/cpack
                  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE rc)
  # CPack remarks that the Debian package depends on nothing: it does not,
  # on purpose, being one static program.
  string(REGEX REPLACE "[^\n]*CPACK_DEBIAN_PACKAGE_DEPENDS not set[^\n]*\n" "" log "${log}")
  message("${log}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed in ${build}: ${rc}")
  endif()
endfunction()

# Each build's packages; a Linux program for a processor that Debian knows
# by two names (32-bit ARM: armel, armhf) goes into a Debian package for each.
foreach(build IN LISTS BUILDS)
  file(REMOVE_RECURSE ${BUILD}/${build}/cpack)
  cpack(${build})
  file(STRINGS ${BUILD}/${build}/CPackConfig.cmake debians
       REGEX "^set\\(CPACK_ARGTRACE_DEBIAN_ARCHITECTURES ")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" debians "${debians}")
  string(REPLACE "\\;" ";" debians "${debians}")  # file(STRINGS) escapes them
  list(POP_FRONT debians)  # made already
  foreach(debian IN LISTS debians)
    cpack(${build} -G DEB -D CPACK_ARGTRACE_DEBIAN=${debian})
  endforeach()
  file(GLOB made ${BUILD}/${build}/cpack/*.zip ${BUILD}/${build}/cpack/*.tar.gz
                 ${BUILD}/${build}/cpack/*.deb)
  file(COPY ${made} DESTINATION ${OUT})
endforeach()

execute_process(COMMAND ${GIT} status --porcelain WORKING_DIRECTORY ${SOURCE}
                OUTPUT_VARIABLE changes)
if(changes)
  message(WARNING "The source archive holds HEAD, not these uncommitted changes:\n${changes}")
endif()
execute_process(COMMAND ${GIT} archive --format=tar.gz --prefix=argtrace-${VERSION}/
                        -o ${OUT}/argtrace-${VERSION}.tar.gz HEAD
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "git archive failed: ${rc}")
endif()

file(GLOB packages RELATIVE ${OUT} ${OUT}/*)
list(SORT packages)
set(sums)
foreach(package IN LISTS packages)
  file(SHA256 ${OUT}/${package} hash)
  string(APPEND sums "${hash}  ${package}\n")
endforeach()

# README.md, which tells users what to download, names these files and no
# other version.
file(READ ${SOURCE}/README.md readme)
string(REGEX MATCHALL "argtrace[-_][0-9][^ `|/\\\\]*" named "${readme}")
list(REMOVE_DUPLICATES named)
foreach(name IN LISTS named)
  if(NOT name MATCHES "^argtrace[-_]${VERSION}([-_.]|$)")
    message(FATAL_ERROR "README.md names ${name}, not version ${VERSION}")
  endif()
endforeach()
list(FILTER named INCLUDE REGEX "\\.(deb|tar\\.gz|zip)$")
list(SORT named)
if(NOT named STREQUAL packages)
  message(FATAL_ERROR "README.md names the packages ${named}, but they are ${packages}")
endif()

file(WRITE ${OUT}/SHA256SUMS "${sums}")
message(STATUS "Packages in ${OUT}:\n${sums}")
