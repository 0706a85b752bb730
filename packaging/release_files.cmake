# The files of a release, by cmake/programs.txt: for each Linux program a
# tarball and a Debian package for each of Debian's names for its
# processor, for each Windows program a zip; the source archive and the
# bill of materials. (SHA256SUMS is over these; the buildinfo, which records
# how they were built, comes beside them.)
#
# Included, it defines argtrace_release_files(VERSION OUT). Run as a script,
# it checks that README.md, which tells users what to download, names
# exactly these files and no other version:
#   cmake -DSOURCE=DIR -DVERSION=V -P packaging/release_files.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/programs.cmake)

function(argtrace_release_files version out)
  set(files argtrace-${version}.tar.gz argtrace-${version}.cdx.json)
  foreach(name IN LISTS argtrace_programs)
    if(argtrace_${name}_platform STREQUAL "Windows")
      list(APPEND files argtrace-${version}-${name}.zip)
      continue()
    endif()
    list(APPEND files argtrace-${version}-${name}.tar.gz)
    foreach(debian IN LISTS argtrace_${name}_debian)
      list(APPEND files argtrace_${version}_${debian}.deb)
    endforeach()
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  return()
endif()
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
argtrace_release_files(${VERSION} files)
list(APPEND files argtrace-${VERSION}.buildinfo)
list(SORT files)
if(NOT named STREQUAL files)
  list(JOIN named "\n  " named)
  list(JOIN files "\n  " files)
  message(FATAL_ERROR "README.md names the files\n  ${named}\nbut cmake/programs.txt makes\n  ${files}")
endif()
message(STATUS "README.md names the release's files, all of them")
