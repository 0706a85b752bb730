# Checks that PROGRAM, a Windows console program for ARCH (x86 or x64), needs
# no DLL beyond the system's own KERNEL32.dll and msvcrt.dll, loads at a
# random address with a non-executable stack and heap, carries the
# application manifest MANIFEST byte for byte, and the version information
# Windows shows for VERSION.
function(objdump out)
  execute_process(COMMAND ${OBJDUMP} ${ARGN} ${PROGRAM} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${ARGN} ${PROGRAM} failed: ${rc}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
objdump(headers -p)

set(failures)
function(expect pattern what)
  if(NOT headers MATCHES "${pattern}")
    set(failures ${failures} "${what}" PARENT_SCOPE)
  endif()
endfunction()

expect("Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)" "not a console program")
expect("\n[ \t]+DYNAMIC_BASE\n" "no DYNAMIC_BASE (address space layout randomisation)")
expect("\n[ \t]+NX_COMPAT\n" "no NX_COMPAT (data execution prevention)")
if(ARCH STREQUAL "x86")
  expect("file format pei-i386" "not a 32-bit x86 program")
  expect("Magic[ \t]+010b[ \t]+\\(PE32\\)" "not PE32")
  # NO_SEH promises that no exception handler in the image is ever called:
  # true while no code of it links a handler into the chain at fs:0.
  expect("\n[ \t]+NO_SEH\n" "no NO_SEH")
  objdump(code -d)
  if(code MATCHES "%fs:0x0[,\n]")
    list(APPEND failures "code touches fs:0, the exception handler chain, yet the image says NO_SEH")
  endif()
else()
  expect("file format pei-x86-64" "not an x86-64 program")
  expect("Magic[ \t]+020b[ \t]+\\(PE32\\+\\)" "not PE32+")
  expect("\n[ \t]+HIGH_ENTROPY_VA\n" "no HIGH_ENTROPY_VA")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${headers}")
list(TRANSFORM dlls REPLACE "DLL Name: " "")
list(SORT dlls CASE INSENSITIVE)
if(NOT dlls STREQUAL "KERNEL32.dll;msvcrt.dll")
  list(APPEND failures "DLLs are '${dlls}', expected KERNEL32.dll;msvcrt.dll")
endif()

# The manifest, byte for byte, among the program's bytes.
file(READ ${PROGRAM} program_bytes HEX)
file(READ ${MANIFEST} manifest_bytes HEX)
string(FIND "${program_bytes}" "${manifest_bytes}" at)
if(at EQUAL -1)
  list(APPEND failures "the program does not hold ${MANIFEST}")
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
message(STATUS "${PROGRAM}: ${ARCH} console program, DLLs ${dlls}, manifest and version information")
