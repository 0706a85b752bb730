# Runs CPack in each of the builds BUILDS inside the build BUILD, makes the
# source archive of the project's files in SOURCE (in one folder
# argtrace-VERSION/), the build environment (packaging/buildinfo.sh, which
# names what LATER_DEBIAN holds by its VERSION file) and the bill of
# materials, gathers them in OUT and writes SHA256SUMS over them, as
# `sha256sum -c` reads it.
# Everything is made in OUT.partial first: a failed step leaves no OUT.
# Every time stamp is the builder's SOURCE_DATE_EPOCH, else the release's.
cmake_policy(VERSION 3.25)  # a script's own policies: GLOB_RECURSE follows no link
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)  # and with it cmake/programs.cmake
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(RELEASE_EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()
set(ENV{SOURCE_DATE_EPOCH} ${RELEASE_EPOCH})
set(final_out ${OUT})
set(OUT ${final_out}.partial)
file(REMOVE_RECURSE ${final_out} ${OUT})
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

# add_static_built_using(BUILD): each Debian package of the build BUILD
# names the Debian source packages that its program embeds (the build's
# embedded.cmake) in Static-Built-Using, as Debian's tools read it: CPack
# writes no such field, so it is added to the package's control file.
function(add_static_built_using build)
  file(GLOB debs ${BUILD}/${build}/cpack/*.deb)
  if(NOT debs)
    return()
  endif()
  include(${BUILD}/${build}/embedded.cmake)
  set(parts)
  foreach(source IN LISTS embedded_parts)
    list(APPEND parts "${source} (= ${embedded_${source}_version})")
  endforeach()
  list(JOIN parts ", " field)
  foreach(deb IN LISTS debs)
    set(tree ${BUILD}/${build}/cpack/deb-tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    # dpkg-deb lowers a later time to SOURCE_DATE_EPOCH, but keeps an
    # earlier one: the folders made now, if the release is dated later.
    execute_process(COMMAND find ${tree} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                    COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${tree}/DEBIAN/control control)
    string(STRIP "${control}" control)
    file(WRITE ${tree}/DEBIAN/control "${control}\nStatic-Built-Using: ${field}\n")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${deb}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
  endforeach()
endfunction()

# in_name_order(ARCHIVE): the tarball or zip ARCHIVE that CPack made, made
# again with its members in name order, which CPack takes from the order in
# which the file system lists a folder; modes 644, or 755 for a program or
# a folder, whatever the umask; every time the release's. A zip holds local
# times, so it is written in UTC, and no other file times (zip -X).
function(in_name_order archive)
  set(tree ${archive}.tree)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND chmod -R a+rX,u+w,go-w ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB tops RELATIVE ${tree} ${tree}/*)
  if(archive MATCHES "\\.zip$")
    file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
    list(SORT members)
    list(JOIN members "\n" list)
    file(WRITE ${tree}.list "${list}\n")
    file(REMOVE ${archive})
    execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${members}
                    WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${ZIP} -X -9 -q ${archive} -@
                    WORKING_DIRECTORY ${tree} INPUT_FILE ${tree}.list COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${tree}.list)
  else()
    execute_process(
      COMMAND ${TAR} --create --file=- --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
              --mtime=@$ENV{SOURCE_DATE_EPOCH} -- ${tops}
      COMMAND gzip -9n
      WORKING_DIRECTORY ${tree} OUTPUT_FILE ${archive} RESULTS_VARIABLE rcs)
    if(NOT rcs STREQUAL "0;0")
      message(FATAL_ERROR "${archive}: tar and gzip exited ${rcs}")
    endif()
  endif()
  file(REMOVE_RECURSE ${tree})
endfunction()

# Each build's packages; a Linux program for a processor that Debian knows
# by two names goes into a Debian package for each.
foreach(build IN LISTS BUILDS)
  file(REMOVE_RECURSE ${BUILD}/${build}/cpack)
  cpack(${build})
  set(debians ${argtrace_${build}_debian})
  list(POP_FRONT debians)  # made already
  foreach(debian IN LISTS debians)
    cpack(${build} -G DEB -D CPACK_ARGTRACE_DEBIAN=${debian})
  endforeach()
  add_static_built_using(${build})
  file(GLOB archives ${BUILD}/${build}/cpack/*.zip ${BUILD}/${build}/cpack/*.tar.gz)
  foreach(archive IN LISTS archives)
    in_name_order(${archive})
  endforeach()
  file(GLOB made ${BUILD}/${build}/cpack/*.zip ${BUILD}/${build}/cpack/*.tar.gz
                 ${BUILD}/${build}/cpack/*.deb)
  file(COPY ${made} DESTINATION ${OUT})
  foreach(file IN LISTS made)
    get_filename_component(file ${file} NAME)
    set(build_of_${file} ${build})
  endforeach()
endforeach()

# The source archive: the project's files, byte for byte (a link as a link:
# S, its target unchanged), in name order,
# owned by root, with the modes git knows (644, or 755 for a program) and the
# release's time stamp, so that the tree it unpacks to makes the same
# archive again. The project's files are what git tracks in a git work tree;
# in a tree unpacked from the source archive, every file but the build
# folders (those under build/, which .gitignore names). Either way, not
# releases/ (below).
if(GIT AND EXISTS ${SOURCE}/.git)
  execute_process(COMMAND ${GIT} ls-files WORKING_DIRECTORY ${SOURCE}
                  OUTPUT_VARIABLE files RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${SOURCE}: ${rc}")
  endif()
  string(REGEX REPLACE "\n$" "" files "${files}")
  string(REPLACE "\n" ";" files "${files}")
else()
  # Not into build/ at all: a developer build holds thousands of files, and
  # its wine prefix links that lead out of the tree (not followed either).
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/*)
  list(REMOVE_ITEM entries build)
  set(files)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${SOURCE}/${entry} AND NOT IS_SYMLINK ${SOURCE}/${entry})
      file(GLOB_RECURSE below RELATIVE ${SOURCE} ${SOURCE}/${entry}/*)
      list(APPEND files ${below})
    else()
      list(APPEND files ${entry})
    endif()
  endforeach()
  file(RELATIVE_PATH build_in_source ${SOURCE} ${BUILD})
  if(NOT build_in_source MATCHES "^\\.\\./")
    list(FILTER files EXCLUDE REGEX "^${build_in_source}/")
  endif()
endif()
# Not the records of earlier releases (releases/), which are made after the
# release they record, and would change it.
list(FILTER files EXCLUDE REGEX "^releases/")
list(SORT files)
list(JOIN files "\n" file_list)
file(WRITE ${BUILD}/source-files.txt "${file_list}\n")
set(source_archive argtrace-${VERSION}.tar.gz)
execute_process(
  COMMAND ${TAR} --create --file=- --format=gnu --no-recursion --verbatim-files-from
          --files-from=${BUILD}/source-files.txt --transform=s,^,argtrace-${VERSION}/,S
          --owner=0 --group=0 --numeric-owner --mode=a+rX,u+w,go-w --mtime=@${RELEASE_EPOCH}
  COMMAND gzip -9n
  WORKING_DIRECTORY ${SOURCE} OUTPUT_FILE ${OUT}/${source_archive} RESULTS_VARIABLE rcs)
if(NOT rcs STREQUAL "0;0")
  message(FATAL_ERROR "the source archive failed: tar and gzip exited ${rcs}")
endif()

# The build environment: the Debian packages of what the builds ran and
# linked, at their versions (packaging/buildinfo.sh says which).
set(buildinfo argtrace-${VERSION}.buildinfo)
list(TRANSFORM BUILDS PREPEND ${BUILD}/ OUTPUT_VARIABLE build_dirs)
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/buildinfo.sh ${VERSION} ${RELEASE_EPOCH}
                        ${LATER_DEBIAN} ${build_dirs}
                OUTPUT_FILE ${OUT}/${buildinfo} COMMAND_ERROR_IS_FATAL ANY)

file(GLOB packages RELATIVE ${OUT} ${OUT}/*)
list(SORT packages)

# The bill of materials, in CycloneDX's JSON: each file of the release with
# its SHA-256, and in each program's packages the parts that its program
# embeds (the build's embedded.cmake), named by Debian source package and
# version, with a package URL and their licence.
string(TIMESTAMP timestamp "%Y-%m-%dT%H:%M:%SZ" UTC)
set(files "[]")
foreach(package IN LISTS packages)
  file(SHA256 ${OUT}/${package} hash_${package})
  set(parts "[]")
  if(DEFINED build_of_${package})
    include(${BUILD}/${build_of_${package}}/embedded.cmake)
    foreach(source IN LISTS embedded_parts)
      set(version ${embedded_${source}_version})
      set(licence ${embedded_${source}_licence})
      # A source package (arch=source); its version percent-encoded as the
      # package URL standard says: of a Debian version's characters, "+".
      string(REPLACE "+" "%2B" purl_version "${version}")
      string(JSON parts SET "${parts}" 999 "{
        \"type\": \"library\", \"bom-ref\": \"${package}/${source}\", \"name\": \"${source}\",
        \"version\": \"${version}\", \"purl\": \"pkg:deb/debian/${source}@${purl_version}?arch=source\",
        \"licenses\": [{\"expression\": \"${licence}\"}]}")
    endforeach()
  endif()
  string(JSON files SET "${files}" 999 "{
    \"type\": \"file\", \"bom-ref\": \"${package}\", \"name\": \"${package}\",
    \"hashes\": [{\"alg\": \"SHA-256\", \"content\": \"${hash_${package}}\"}], \"components\": ${parts}}")
endforeach()
set(bom argtrace-${VERSION}.cdx.json)
file(WRITE ${OUT}/${bom} "{
  \"bomFormat\": \"CycloneDX\",
  \"specVersion\": \"1.5\",
  \"version\": 1,
  \"metadata\": {
    \"timestamp\": \"${timestamp}\",
    \"component\": {\"type\": \"application\", \"bom-ref\": \"argtrace\", \"name\": \"argtrace\",
                  \"version\": \"${VERSION}\", \"licenses\": [{\"expression\": \"MIT\"}]}
  },
  \"components\": ${files}
}
")

file(SHA256 ${OUT}/${bom} hash_${bom})
list(APPEND packages ${bom})
list(SORT packages)
set(sums)
foreach(package IN LISTS packages)
  string(APPEND sums "${hash_${package}}  ${package}\n")
endforeach()

# Exactly the files that cmake/programs.txt says a release has, which
# README.md names (the test readme.release_files checks that).
argtrace_release_files(${VERSION} expected)
if(NOT packages STREQUAL expected)
  message(FATAL_ERROR "made ${packages}, but a release is ${expected}")
endif()

file(WRITE ${OUT}/SHA256SUMS "${sums}")
file(RENAME ${OUT} ${final_out})
message(STATUS "Packages in ${final_out}:\n${sums}")
