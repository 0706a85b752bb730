#!/usr/bin/env bash
# Checks that PROGRAM is hardened as Debian hardens its programs: a
# position-independent executable (loaded at a random address) with a
# non-executable stack, whose headers request RELRO and BIND_NOW, and that
# carries no .comment section; and that it is linked as LINKAGE says:
#
# - dynamic: started by the system's loader, needing the C library alone;
#   the loader then makes the RELRO pages read-only and binds every symbol
#   at start-up.
# - static-pie: no loader and no shared library. Whether the C library's
#   start-up makes the RELRO pages read-only is not in the headers: glibc's
#   does, musl's not (`strace -e trace=mprotect`, or qemu-user's `-strace`,
#   shows glibc's one mprotect(..., PROT_READ) call and none from musl). So
#   the musl release programs have the headers for it.
#
# An ARM program's attributes must name ARM_ARCH, the oldest architecture it
# is promised to run on (v5TE): built for a later one, it may still pass
# every test under an emulator whose core has the later instructions, and
# fail on a real older one.
#
# readelf, which comes with the compiler, reads all of it from the headers
# themselves; checksec would only read the same headers again.
# Usage: check_elf_hardening.sh READELF PROGRAM dynamic|static-pie [ARM_ARCH]
set -euo pipefail
readelf=$1 program=$2 linkage=$3 arm_arch=${4:-}
failures=()

headers=$("$readelf" --wide --file-header --program-headers --dynamic --section-headers "$program")
line='[^'$'\n'']*'
pie() {
  [[ $headers =~ Type:[[:space:]]+DYN ]] || failures+=("not position-independent (ELF type is not DYN)")
  [[ $headers =~ \(FLAGS_1\)${line}NOW ]] || failures+=("not bound at start-up (no FLAGS_1 NOW)")
}
static() {
  [[ $headers != *INTERP* ]] || failures+=("has an interpreter: a loader must start it")
  [[ $headers != *"(NEEDED)"* ]] || failures+=("needs shared libraries")
}
case $linkage in
  dynamic)
    pie
    [[ $headers =~ \(FLAGS_1\)${line}PIE ]] || failures+=("not marked PIE for the loader (no FLAGS_1 PIE)")
    [[ $headers == *INTERP* ]] || failures+=("has no interpreter: no loader starts it")
    needed=$(grep -o '(NEEDED).*' <<<"$headers" || true)
    [[ $needed =~ ^\(NEEDED\)${line}\[libc\.so\.[0-9]+\]$ ]] ||
      failures+=("needs more than the C library, or not it: ${needed:-nothing}")
    kind="dynamic PIE needing the C library alone, RELRO and BIND_NOW requested"
    ;;
  static-pie)
    pie
    static
    kind="static PIE, RELRO and BIND_NOW requested, no loader, no shared library"
    ;;
  *)
    echo "usage: check_elf_hardening.sh READELF PROGRAM dynamic|static-pie [ARM_ARCH]" >&2
    exit 2
    ;;
esac
if [[ -n $arm_arch ]]; then
  attribute=$("$readelf" --arch-specific "$program" | sed -n 's/^ *Tag_CPU_arch: //p')
  [[ $attribute == "$arm_arch" ]] || failures+=("built for ARM ${attribute:-(none named)}, not $arm_arch")
  kind+=", ARM $arm_arch"
fi
[[ $headers =~ GNU_STACK${line}[[:space:]]RW[[:space:]] ]] || failures+=("stack is executable, or not marked")
[[ $headers == *GNU_RELRO* ]] || failures+=("no RELRO segment")
[[ $headers != *" .comment "* ]] || failures+=("has a .comment section")

if ((${#failures[@]})); then
  for failure in "${failures[@]}"; do echo "$program: $failure"; done >&2
  exit 1
fi
echo "$program: $kind, NX, no .comment"
