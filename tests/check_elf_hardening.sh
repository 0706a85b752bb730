#!/usr/bin/env bash
# Checks that PROGRAM is hardened as Debian hardens its programs, and
# static: a position-independent executable (loaded at a random address)
# with a non-executable stack, whose headers request RELRO and BIND_NOW,
# that needs no loader and no shared library, and carries no .comment
# section. Whether the C library's start-up then makes the RELRO pages
# read-only is not in the headers: glibc's does, musl's not (`strace -e
# trace=mprotect`, or `qemu-aarch64 -strace`, shows glibc's one
# mprotect(..., PROT_READ) call and none from musl). So the dev program has
# RELRO at run time, and the musl release programs the headers for it.
#
# readelf, which comes with the compiler, reads all of it from the headers
# themselves; checksec would only read the same headers again.
#
# With NOT_PIE, a reason why the program cannot be a PIE, it must instead be
# static and not a PIE (ELF type EXEC), with no dynamic section, so that
# nothing is left to bind at start-up.
# Usage: check_elf_hardening.sh READELF PROGRAM [NOT_PIE]
set -euo pipefail
readelf=$1 program=$2 not_pie=${3:-}
failures=()

headers=$("$readelf" --wide --file-header --program-headers --dynamic --section-headers "$program")
line='[^'$'\n'']*'
if [[ -z $not_pie ]]; then
  [[ $headers =~ Type:[[:space:]]+DYN ]] || failures+=("not position-independent (ELF type is not DYN)")
  [[ $headers =~ \(FLAGS_1\)${line}NOW ]] || failures+=("not bound at start-up (no FLAGS_1 NOW)")
  kind="static PIE, RELRO and BIND_NOW requested"
else
  [[ $headers =~ Type:[[:space:]]+EXEC ]] || failures+=("ELF type is not EXEC")
  [[ $headers == *"no dynamic section"* ]] || failures+=("has a dynamic section")
  kind="static, not a PIE ($not_pie), RELRO requested, nothing to bind"
fi
[[ $headers != *INTERP* ]] || failures+=("has an interpreter: a loader must start it")
[[ $headers != *"(NEEDED)"* ]] || failures+=("needs shared libraries")
[[ $headers =~ GNU_STACK${line}[[:space:]]RW[[:space:]] ]] || failures+=("stack is executable, or not marked")
[[ $headers == *GNU_RELRO* ]] || failures+=("no RELRO segment")
[[ $headers != *" .comment "* ]] || failures+=("has a .comment section")

if ((${#failures[@]})); then
  for failure in "${failures[@]}"; do echo "$program: $failure"; done >&2
  exit 1
fi
echo "$program: $kind, NX, no loader, no shared library, no .comment"
