# Checks that README.md, which tells users what to download, names exactly
# the files of a release that cmake/programs.txt makes, each with VERSION in
# place of its version: for each Linux program a tarball and a Debian
# package for each of Debian's names for its processor, for each Windows
# program a zip; the source archive, the bill of materials and, beside
# them, the buildinfo. And that the newest release it names is NEWS's
# newest dated one, recorded in releases/ (but on its own release commit,
# and in the source archive, which holds no releases/).
# Usage: cmake -DSOURCE=DIR -P packaging/release_files.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/programs.cmake)
set(files argtrace-VERSION.tar.gz argtrace-VERSION.cdx.json argtrace-VERSION.buildinfo)
foreach(name IN LISTS argtrace_programs)
  if(argtrace_${name}_platform STREQUAL "Windows")
    list(APPEND files argtrace-VERSION-${name}.zip)
    continue()
  endif()
  list(APPEND files argtrace-VERSION-${name}.tar.gz)
  foreach(debian IN LISTS argtrace_${name}_debian)
    list(APPEND files argtrace_VERSION_${debian}.deb)
  endforeach()
endforeach()
list(SORT files)

file(READ ${SOURCE}/README.md readme)
string(REGEX MATCHALL "argtrace[-_][0-9A-Z][^ `|/\\\\]*" named "${readme}")
list(REMOVE_DUPLICATES named)
foreach(name IN LISTS named)
  if(NOT name MATCHES "^argtrace[-_]VERSION([-_.]|$)")
    message(FATAL_ERROR "README.md names ${name}, a file of one version, not argtrace[-_]VERSION...")
  endif()
endforeach()
list(FILTER named INCLUDE REGEX "\\.(deb|tar\\.gz|zip|cdx\\.json|buildinfo)$")
list(SORT named)
if(NOT named STREQUAL files)
  list(JOIN named "\n  " named)
  list(JOIN files "\n  " files)
  message(FATAL_ERROR "README.md names the files\n  ${named}\nbut cmake/programs.txt makes\n  ${files}")
endif()

file(STRINGS ${SOURCE}/NEWS dated REGEX "^argtrace [^ ]+ \\([0-9]")
file(STRINGS ${SOURCE}/NEWS top LIMIT_COUNT 1)
list(GET dated 0 newest)
string(REGEX REPLACE "^argtrace ([^ ]+) .*" "\\1" version "${newest}")
if(NOT newest STREQUAL top AND EXISTS ${SOURCE}/releases AND NOT EXISTS ${SOURCE}/releases/${version}/commit)
  message(FATAL_ERROR "NEWS dates ${version}, which releases/ does not record")
endif()
string(FIND "${readme}" "newest release is ${version})" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md does not say '(the newest release is ${version})', as NEWS dates it")
endif()
message(STATUS "README.md names the release's files, all of them, and the newest release, ${version}")
