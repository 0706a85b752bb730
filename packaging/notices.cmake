# Usage: cmake -DEMBEDDED=embedded.cmake -DOUT=NOTICES [-DCRLF=ON] -P notices.cmake
# Writes OUT: the parts that EMBEDDED (of embedded_parts.cmake) lists, with their copyright files.
include(${EMBEDDED})
set(list)
set(texts)
foreach(source IN LISTS embedded_parts)
  set(version ${embedded_${source}_version})
  string(APPEND list "  ${source} ${version}\n")
  file(READ ${embedded_${source}_copyright} text)
  string(APPEND texts "\n\n==== ${source} ${version} ====\n\n${text}")
endforeach()
set(notices "argtrace holds, besides its own code, code of these parts, linked into it
statically; each is named by its Debian source package and version:

${list}
The copyright and licence of each follow, as Debian gives them.${texts}")
if(CRLF)
  string(REPLACE "\n" "\r\n" notices "${notices}")
endif()
file(WRITE ${OUT} "${notices}")
