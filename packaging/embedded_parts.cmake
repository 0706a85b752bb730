# Lists the code of others that a static link put into the program: from the
# linker's map MAP, the start-up objects it loaded and the archives it took
# members from; for each, the Debian package that installed it (dpkg-query)
# or the musl that cmake/fetch-later-debian.sh unpacked. Writes OUT, one line for
# each Debian source package: its name, its version, the copyright file of
# the package that provided it and its licence (an SPDX expression),
# separated by tabs. Files under BUILD, the
# program's own, are left out.
# Usage: cmake -DMAP=argtrace.map -DOUT=embedded.txt -DBUILD=DIR -DDPKG_QUERY=dpkg-query
#              -P embedded_parts.cmake
file(STRINGS ${MAP} loads REGEX "^LOAD /.*\\.o$")
list(TRANSFORM loads REPLACE "^LOAD " "")
file(STRINGS ${MAP} members REGEX "^/[^ (]+\\.a\\(")
list(TRANSFORM members REPLACE "\\(.*" "")
# The licence of the code of each source package that a static link takes
# code from: the licence that its copyright file gives that code.
set(licence_musl MIT)
set(licence_mingw-w64 ZPL-2.1)  # the run-time, crt/; "Files: *" in its copyright
set(licence_gcc "GPL-3.0-or-later WITH GCC-exception-3.1")  # libgcc, crtbegin/crtend
function(licence source out)
  string(REGEX REPLACE "^gcc-.*" "gcc" key ${source})
  if(NOT DEFINED licence_${key})
    message(FATAL_ERROR "${source} is linked into the program: its licence is not known here")
  endif()
  set(${out} "${licence_${key}}" PARENT_SCOPE)
endfunction()

set(parts)
foreach(file IN LISTS loads members)
  file(REAL_PATH ${file} file)
  if(file MATCHES "^${BUILD}/")
    continue()
  endif()
  if(file MATCHES "^(/opt/argtrace-debian/[^/]+)/")
    set(root ${CMAKE_MATCH_1})
    file(STRINGS ${root}/VERSION fetched LIMIT_COUNT 1)
    string(REGEX REPLACE ".* " "" version "${fetched}")
    list(APPEND parts "musl\t${version}\t${root}/usr/share/doc/musl-dev/copyright\t${licence_musl}")
    continue()
  endif()
  execute_process(COMMAND ${DPKG_QUERY} --search ${file} OUTPUT_VARIABLE owner
                  RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file}, linked into the program, belongs to no Debian package")
  endif()
  string(REGEX REPLACE "(, |: ).*" "" package "${owner}")  # musl-dev:amd64
  execute_process(COMMAND ${DPKG_QUERY} --show "--showformat=\${source:Package}\t\${source:Version}"
                          ${package}
                  OUTPUT_VARIABLE source RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-query --show ${package} failed")
  endif()
  string(REGEX REPLACE ":.*" "" name ${package})
  string(REGEX REPLACE "\t.*" "" source_name "${source}")
  licence(${source_name} licence)
  list(APPEND parts "${source}\t/usr/share/doc/${name}/copyright\t${licence}")
endforeach()
list(REMOVE_DUPLICATES parts)
list(SORT parts)
list(JOIN parts "\n" parts)
file(WRITE ${OUT} "${parts}\n")
