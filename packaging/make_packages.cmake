# Makes the release in OUT from the builds BUILDS inside the build BUILD
# (packaging/CMakeLists.txt says with what): for each Windows program a zip,
# for each Linux program a tarball and a Debian package for each of Debian's
# names for its processor, each of what `cmake --install` puts in place; the
# source archive; the bill of materials; SHA256SUMS. All is made in
# OUT.partial first, so that a failed step leaves no OUT. Every archive
# holds its members in name order, owned by root, with modes 644, or 755 for
# a program or a folder, and every time the builder's SOURCE_DATE_EPOCH,
# else the release's.
cmake_policy(VERSION 3.25)  # a script's own policies: GLOB_RECURSE follows no link
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/programs.cmake)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(RELEASE_EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()
set(ENV{SOURCE_DATE_EPOCH} ${RELEASE_EPOCH})  # for dpkg-deb's own times
set(final_out ${OUT})
set(OUT ${final_out}.partial)
set(stage ${BUILD}/stage)
file(REMOVE_RECURSE ${final_out} ${OUT} ${stage})
file(MAKE_DIRECTORY ${OUT})

# run(COMMAND...): runs COMMAND, stopping where it fails.
function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# stage_install(BUILD TREE [COMPONENT...]): what `cmake --install` of the build
# BUILD puts in TREE: COMPONENTs, or what it installs by default.
function(stage_install build tree)
  set(install ${CMAKE_COMMAND} --install ${BUILD}/${build} --prefix ${tree})
  if(NOT ARGN)
    run(${install})
  endif()
  foreach(component IN LISTS ARGN)
    run(${install} --component ${component})
  endforeach()
endfunction()

# settle(TREE): every mode and time in TREE as an archive holds it.
function(settle tree)
  run(chmod -R a+rX,u+w,go-w ${tree})
  run(find ${tree} -exec touch -h -d @${RELEASE_EPOCH} {} +)
endfunction()

# tar_gz(DIR ARCHIVE TAR_ARGUMENT...): what the arguments name in DIR, owned
# by root, as ARCHIVE in OUT, gzipped without a name or time inside.
function(tar_gz dir archive)
  execute_process(
    COMMAND ${TAR} --create --file=- --format=gnu --owner=0 --group=0 --numeric-owner
            --mtime=@${RELEASE_EPOCH} ${ARGN}
    COMMAND gzip -9n
    WORKING_DIRECTORY ${dir} OUTPUT_FILE ${OUT}/${archive} RESULTS_VARIABLE rcs)
  if(NOT rcs STREQUAL "0;0")
    message(FATAL_ERROR "${archive}: tar and gzip exited ${rcs}")
  endif()
endfunction()

# pack(TOP ARCHIVE): the folder STAGE/TOP as ARCHIVE in OUT, a zip or a
# tarball. A zip holds local times, so it is written in UTC, and no other
# file times (zip -X).
function(pack top archive)
  settle(${stage}/${top})
  if(archive MATCHES "\\.zip$")
    file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/${top}/*)
    list(APPEND members ${top})
    list(SORT members)
    list(JOIN members "\n" list)
    file(WRITE ${stage}/${top}.list "${list}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${ZIP} -X -9 -q ${OUT}/${archive} -@
                    WORKING_DIRECTORY ${stage} INPUT_FILE ${stage}/${top}.list COMMAND_ERROR_IS_FATAL ANY)
  else()
    tar_gz(${stage} ${archive} --sort=name -- ${top})
  endif()
endfunction()

# debs(BUILD): the Debian packages of the build BUILD, one for each of
# Debian's names for its processor, all of one tree but the control file,
# which dpkg-gencontrol writes from debian/control with the release's
# version, the architecture, and in Static-Built-Using the Debian source
# packages that its program embeds (the build's embedded.cmake).
function(debs build)
  set(tree ${stage}/deb-${build})
  stage_install(${build} ${tree}/usr program news notices debian)
  file(GLOB_RECURSE files RELATIVE ${tree} ${tree}/*)
  list(SORT files)
  set(md5sums)
  foreach(file IN LISTS files)
    file(MD5 ${tree}/${file} md5)
    string(APPEND md5sums "${md5}  ${file}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
  include(${BUILD}/${build}/embedded.cmake)
  set(parts)
  foreach(source IN LISTS embedded_parts)
    list(APPEND parts "${source} (= ${embedded_${source}_version})")
  endforeach()
  list(JOIN parts ", " built_using)
  foreach(arch IN LISTS argtrace_${build}_debian)
    # Its version is the release's, not the changelog's Debian revision:
    # no Source field names that.
    run(dpkg-gencontrol -c${SOURCE}/debian/control -l${SOURCE}/debian/changelog -f${stage}/files
        -P${tree} -v${VERSION} -DArchitecture=${arch} "-DStatic-Built-Using=${built_using}"
        -Vshlibs:Depends= -Vmisc:Depends= -USource)
    settle(${tree})
    run(dpkg-deb --root-owner-group -Zgzip --build ${tree} ${OUT}/argtrace_${VERSION}_${arch}.deb)
    set(build_of_argtrace_${VERSION}_${arch}.deb ${build} PARENT_SCOPE)
  endforeach()
endfunction()

foreach(build IN LISTS BUILDS)
  set(top argtrace-${VERSION}-${build})
  if(argtrace_${build}_platform STREQUAL "Windows")
    stage_install(${build} ${stage}/${top})
    pack(${top} ${top}.zip)
    set(build_of_${top}.zip ${build})
    continue()
  endif()
  stage_install(${build} ${stage}/${top} program license news notices tarball)
  pack(${top} ${top}.tar.gz)
  set(build_of_${top}.tar.gz ${build})
  debs(${build})
endforeach()

# The source archive: the project's files, byte for byte (a link as a link:
# S, its target unchanged), in name order, owned by root, with the modes git
# knows (644, or 755 for a program) and the release's time, so that the tree
# it unpacks to makes the same archive again. The project's files are what
# git tracks in a git work tree; in a tree unpacked from the source archive,
# all but the build folders (not entered: a developer build holds thousands
# of files, and links that lead out of the tree).
if(GIT AND EXISTS ${SOURCE}/.git)
  execute_process(COMMAND ${GIT} ls-files WORKING_DIRECTORY ${SOURCE}
                  OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
else()
  file(RELATIVE_PATH build_in_source ${SOURCE} ${BUILD})
  execute_process(COMMAND find . -path ./.git -prune -o -path ./build -prune -o -path ./${build_in_source} -prune
                          -o ! -type d -print
                  WORKING_DIRECTORY ${SOURCE} OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "(^|\n)\\./" "\\1" files "${files}")
endif()
string(REGEX REPLACE "\n$" "" files "${files}")
string(REPLACE "\n" ";" files "${files}")
# Not the records of earlier releases (releases/), which are made after the
# release they record, and would change it.
list(FILTER files EXCLUDE REGEX "^releases/")
list(SORT files)
list(JOIN files "\n" file_list)
file(WRITE ${BUILD}/source-files.txt "${file_list}\n")
tar_gz(${SOURCE} argtrace-${VERSION}.tar.gz --no-recursion --verbatim-files-from
       --files-from=${BUILD}/source-files.txt --transform=s,^,argtrace-${VERSION}/,S --mode=a+rX,u+w,go-w)

file(GLOB packages RELATIVE ${OUT} ${OUT}/*)
list(SORT packages)

# The bill of materials, of every program's packages alone, in CycloneDX's
# JSON: each file of the release with its SHA-256, and in each program's
# packages the parts that its program embeds (the build's embedded.cmake),
# named by Debian source package and version, with a package URL and their
# licence.
if(BUILDS STREQUAL argtrace_programs)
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
endif()

file(GLOB packages RELATIVE ${OUT} ${OUT}/*)
list(SORT packages)
execute_process(COMMAND sha256sum -- ${packages} WORKING_DIRECTORY ${OUT}
                OUTPUT_FILE ${OUT}/SHA256SUMS COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUT} ${final_out})
message(STATUS "Packages in ${final_out}")
