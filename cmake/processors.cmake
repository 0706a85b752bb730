# Reads processors.txt beside this file. Sets argtrace_processors, the
# processors' names, and for each NAME: argtrace_NAME_debian (Debian's
# names), argtrace_NAME_triple (the compiler's), argtrace_NAME_libc and
# argtrace_NAME_emulator (a command, as a list).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/processors.txt argtrace_lines REGEX "^[^# ]")
set(argtrace_processors)
foreach(line IN LISTS argtrace_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields name debian triple libc)
  list(APPEND argtrace_processors ${name})
  string(REPLACE "," ";" argtrace_${name}_debian "${debian}")
  set(argtrace_${name}_triple ${triple})
  set(argtrace_${name}_libc ${libc})
  set(argtrace_${name}_emulator ${fields})
endforeach()
