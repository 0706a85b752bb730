# Checks that README.md, which tells users what to download, names exactly
# the files of a release that cmake/programs.txt makes, and no other
# version: for each Linux program a tarball and a Debian package for each of
# Debian's names for its processor, for each Windows program a zip; the
# source archive, the bill of materials and, beside them, the buildinfo.
# Usage: cmake -DSOURCE=DIR -DVERSION=V -P packaging/release_files.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/programs.cmake)
set(files argtrace-${VERSION}.tar.gz argtrace-${VERSION}.cdx.json argtrace-${VERSION}.buildinfo)
foreach(name IN LISTS argtrace_programs)
  if(argtrace_${name}_platform STREQUAL "Windows")
    list(APPEND files argtrace-${VERSION}-${name}.zip)
    continue()
  endif()
  list(APPEND files argtrace-${VERSION}-${name}.tar.gz)
  foreach(debian IN LISTS argtrace_${name}_debian)
    list(APPEND files argtrace_${VERSION}_${debian}.deb)
  endforeach()
endforeach()
list(SORT files)

file(READ ${SOURCE}/README.md readme)
string(REGEX MATCHALL "argtrace[-_][0-9][^ `|/\\\\]*" named "${readme}")
list(REMOVE_DUPLICATES named)
foreach(name IN LISTS named)
  if(NOT name MATCHES "^argtrace[-_]${VERSION}([-_.]|$)")
    message(FATAL_ERROR "README.md names ${name}, not version ${VERSION}")
  endif()
endforeach()
list(FILTER named INCLUDE REGEX "\\.(deb|tar\\.gz|zip|cdx\\.json|buildinfo)$")
list(SORT named)
if(NOT named STREQUAL files)
  list(JOIN named "\n  " named)
  list(JOIN files "\n  " files)
  message(FATAL_ERROR "README.md names the files\n  ${named}\nbut cmake/programs.txt makes\n  ${files}")
endif()
message(STATUS "README.md names the release's files, all of them")
