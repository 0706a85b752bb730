# Checks that PROGRAM is a 32-bit x86 Windows console program that needs no
# DLL beyond the system's own KERNEL32.dll and msvcrt.dll, and carries the
# version information Windows shows for VERSION.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${rc}")
endif()

set(failures)
foreach(expected IN ITEMS "file format pei-i386" "Magic[ \t]+010b[ \t]+\\(PE32\\)"
                          "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
  if(NOT headers MATCHES "${expected}")
    list(APPEND failures "no match for '${expected}'")
  endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${headers}")
list(TRANSFORM dlls REPLACE "DLL Name: " "")
list(SORT dlls CASE INSENSITIVE)
if(NOT dlls STREQUAL "KERNEL32.dll;msvcrt.dll")
  list(APPEND failures "DLLs are '${dlls}', expected KERNEL32.dll;msvcrt.dll")
endif()

file(STRINGS ${PROGRAM} texts ENCODING UTF-16LE)
foreach(expected IN ITEMS "ProductName=argtrace" "OriginalFilename=argtrace.exe"
                          "FileVersion=${VERSION}" "ProductVersion=${VERSION}")
  string(REPLACE "=" ";" name_then_value "${expected}")
  if(NOT texts MATCHES "(^|;)${name_then_value}(;|$)")
    list(APPEND failures "no version information ${expected}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "${PROGRAM}:\n  ${failures}")
endif()
message(STATUS "${PROGRAM}: PE32 Intel 386 console program, DLLs: ${dlls}")
