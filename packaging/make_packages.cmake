# Makes the release in OUT from the builds BUILDS inside BUILD (packaging/CMakeLists.txt): zips,
# tarballs, .debs, the source archive, the bill of materials, SHA256SUMS; in OUT.partial until done.
# Every archive: name order, owned by root, modes 644 or 755, times SOURCE_DATE_EPOCH or the release's.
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

function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# stage_install(BUILD TREE [COMPONENT...]): COMPONENTs, or the default, installed into TREE.
function(stage_install build tree)
  set(install ${CMAKE_COMMAND} --install ${BUILD}/${build} --prefix ${tree})
  if(NOT ARGN)
    run(${install})
  endif()
  foreach(component IN LISTS ARGN)
    run(${install} --component ${component})
  endforeach()
endfunction()

function(settle tree)
  run(chmod -R a+rX,u+w,go-w ${tree})
  run(find ${tree} -exec touch -h -d @${RELEASE_EPOCH} {} +)
endfunction()

# tar_gz(DIR ARCHIVE TAR_ARGUMENT...): OUT/ARCHIVE, gzipped without a name or time inside.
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

# pack(TOP ARCHIVE): STAGE/TOP as a zip or tarball; a zip holds local times, hence UTC (and -X: no others).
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

# debs(BUILD): one .deb for each of Debian's names for the processor, all of one tree but the control file.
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
    # The release's version, not the changelog's Debian revision: so no Source field names that.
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

# The source archive: what git tracks or, unpacked from it, all but the build folders (not entered: they
# hold thousands of files and links out of the tree); a link as a link (S), so it makes itself again.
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
# Not releases/: a record is made after the release it records, and would change it.
list(FILTER files EXCLUDE REGEX "^releases/")
list(SORT files)
list(JOIN files "\n" file_list)
file(WRITE ${BUILD}/source-files.txt "${file_list}\n")
tar_gz(${SOURCE} argtrace-${VERSION}.tar.gz --no-recursion --verbatim-files-from
       --files-from=${BUILD}/source-files.txt --transform=s,^,argtrace-${VERSION}/,S --mode=a+rX,u+w,go-w)

file(GLOB packages RELATIVE ${OUT} ${OUT}/*)
list(SORT packages)

# The bill of materials (CycloneDX), made only with every program's packages.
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
      # Of a Debian version's characters, the package URL standard percent-encodes "+".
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
