# Lists the code of others that a static link put into the program: from the
# linker's map MAP, the start-up objects it loaded and the archives it took
# members from; for each, the Debian package that installed it (dpkg-query)
# or the musl that setup/later-debian.sh unpacked into LATER_DEBIAN.
# Writes OUT, for include() by who needs it: embedded_parts, the Debian
# source packages in name order, and for each SOURCE of them
# embedded_SOURCE_version, embedded_SOURCE_copyright (the copyright file of
# the package that provided it) and embedded_SOURCE_licence (an SPDX
# expression). Files under BUILD, the program's own, are left out.
# Usage: cmake -DMAP=argtrace.map -DOUT=embedded.cmake -DBUILD=DIR -DDPKG_QUERY=dpkg-query
#              -DLATER_DEBIAN=DIR -P embedded_parts.cmake
file(STRINGS ${MAP} loads REGEX "^LOAD /.*\\.o$")
list(TRANSFORM loads REPLACE "^LOAD " "")
file(STRINGS ${MAP} members REGEX "^/[^ (]+\\.a\\(")
list(TRANSFORM members REPLACE "\\(.*" "")
# The licence of the code of each source package that a static link takes
# code from: the licence that its copyright file gives that code.
# musl's: every licence its copyright file names, as which parts a link
# takes is not known file by file; its "permissive" is SPDX's SunPro.
set(licence_musl "MIT AND BSD-2-Clause AND BSD-3-Clause AND ISC AND SunPro AND LicenseRef-public-domain")
set(licence_mingw-w64 LicenseRef-public-domain)  # what links take: crt/, public domain in its copyright
set(licence_gcc "GPL-3.0-or-later WITH GCC-exception-3.1")  # libgcc, crtbegin/crtend
function(licence source out)
  string(REGEX REPLACE "^gcc-.*" "gcc" key ${source})
  if(NOT DEFINED licence_${key})
    message(FATAL_ERROR "${source} is linked into the program: its licence is not known here")
  endif()
  set(${out} "${licence_${key}}" PARENT_SCOPE)
endfunction()

# Each file once (an archive is named once for each member taken), and the
# Debian packages that installed them asked for in one query: each query
# reads dpkg's whole database.
set(parts)
set(files)
foreach(file IN LISTS loads members)
  file(REAL_PATH ${file} file)
  if(file MATCHES "^${BUILD}/")
    continue()
  endif()
  if(LATER_DEBIAN AND file MATCHES "^(${LATER_DEBIAN}/[^/]+)/")
    set(root ${CMAKE_MATCH_1})
    file(STRINGS ${root}/VERSION fetched LIMIT_COUNT 1)
    string(REGEX REPLACE ".* " "" version "${fetched}")
    list(APPEND parts "musl\t${version}\t${root}/usr/share/doc/musl-dev/copyright\t${licence_musl}")
    continue()
  endif()
  list(APPEND files ${file})
endforeach()
list(REMOVE_DUPLICATES files)
set(packages)
if(files)
  execute_process(COMMAND ${DPKG_QUERY} --search ${files} OUTPUT_VARIABLE owners RESULT_VARIABLE rc)
  string(REGEX MATCHALL "[^\n]+" owners "${owners}")
  foreach(file IN LISTS files)
    set(package)
    foreach(owner IN LISTS owners)
      if(owner MATCHES "^([^ ,]+)(, [^ ]+)*: (.*)$" AND CMAKE_MATCH_3 STREQUAL file)
        set(package ${CMAKE_MATCH_1})  # musl-dev:ARCH
      endif()
    endforeach()
    if(NOT package)
      message(FATAL_ERROR "${file}, linked into the program, belongs to no Debian package")
    endif()
    list(APPEND packages ${package})
  endforeach()
  list(REMOVE_DUPLICATES packages)
endif()
foreach(package IN LISTS packages)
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
set(names)
set(text)
foreach(part IN LISTS parts)
  string(REPLACE "\t" ";" part "${part}")
  list(GET part 0 source)
  list(GET part 1 version)
  list(GET part 2 copyright)
  list(GET part 3 licence)
  list(APPEND names ${source})
  string(APPEND text "set(embedded_${source}_version \"${version}\")
set(embedded_${source}_copyright \"${copyright}\")
set(embedded_${source}_licence \"${licence}\")
")
endforeach()
file(WRITE ${OUT} "set(embedded_parts ${names})\n${text}")
