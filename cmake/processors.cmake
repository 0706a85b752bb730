# Reads processors.txt beside this file. Sets argtrace_processors, the
# processors' names, and for each NAME: argtrace_NAME_debian (Debian's
# names), argtrace_NAME_triple (the compiler's), argtrace_NAME_musl (musl's
# folder), argtrace_NAME_musl_fetched ("SUITE VERSION" where musl comes
# from a later Debian release, else empty) and argtrace_NAME_emulators (the
# commands that run its programs here, each a string of words).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/processors.txt argtrace_lines REGEX "^[^# ]")
set(argtrace_processors)
foreach(line IN LISTS argtrace_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields name debian triple musl)
  list(APPEND argtrace_processors ${name})
  string(REPLACE "," ";" argtrace_${name}_debian "${debian}")
  set(argtrace_${name}_triple ${triple})
  set(argtrace_${name}_musl_fetched)
  if(musl MATCHES "^(.*)@(.*)=(.*)$")
    set(musl ${CMAKE_MATCH_1})
    set(argtrace_${name}_musl_fetched "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
  endif()
  set(argtrace_${name}_musl ${musl})
  list(JOIN fields " " emulators)
  string(REGEX REPLACE " *[|] *" ";" argtrace_${name}_emulators "${emulators}")
endforeach()
