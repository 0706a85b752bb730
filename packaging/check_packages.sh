#!/usr/bin/env bash
# Checks the release packages in DIR as a user gets them: the checksums, the
# file names README.md gives them, then each package unpacked or installed
# and run, with its manual page and its own instructions. Installs and
# removes the Debian package, so it needs root.
# Usage: packaging/check_packages.sh DIR
#
# The ARM programs run under qemu-aarch64. The Windows programs run under
# wine, in a prefix of the script's own that is removed again: the 64-bit one
# with the system's loader, the 32-bit one with the loader
# tests/setup-wine32.sh sets up (ARGTRACE_WINE32_DIR, default
# /opt/argtrace-wine32).
set -euo pipefail

dir=$(realpath "$1")
readme=$(realpath "$(dirname "$0")/../README.md")
wine32_dir=${ARGTRACE_WINE32_DIR:-/opt/argtrace-wine32}
fail() { echo "check_packages: FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
# Stops only the wine server of the prefix made here, if one was started.
trap '[[ ! -d $WINEPREFIX ]] || wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

# expect LINE_END COMMAND...: runs COMMAND on a 4-line argument and compares
# its output byte for byte, and its status.
argument=xxx----------------------------
expect() {
  local line_end=$1 expected status=0
  shift
  expected=$(printf "x$line_end x$line_end  x$line_end   x$line_end" | od -c)
  "$@" "$argument" >"$work/out" 2>"$work/err" || status=$?
  ((status == 0)) || fail "$* exited $status"
  [[ $(od -c <"$work/out") == "$expected" ]] || fail "$* printed: $(od -c <"$work/out")"
  [[ ! -s $work/err ]] || fail "$* wrote to standard error: $(cat "$work/err")"
  echo "ran: $*"
}

cd "$dir"
sha256sum -c SHA256SUMS
version=$(sed -n 's/^[0-9a-f]*  argtrace_\(.*\)_amd64\.deb$/\1/p' SHA256SUMS)
[[ -n $version ]] || fail "no Debian package in SHA256SUMS"

echo "== README.md names these packages, of this version"
named=$(grep -o 'argtrace[-_][0-9][^ `|/\\]*' "$readme" | sort -u)
packages=$(sed 's/^[0-9a-f]*  //' SHA256SUMS | sort)
for name in $named; do
  [[ $name == argtrace[-_]"$version"[-_]* ]] || fail "README.md names $name, not version $version"
done
[[ $(grep -E '\.(deb|tar\.gz|zip)$' <<<"$named") == "$packages" ]] ||
  fail "README.md names the packages $(echo $named), but they are $(echo $packages)"
echo "$named"

# man_page FILE: the manual page FILE, as man-db and as mandoc render it, is
# headed and footed by the program and its version, not by "BSD".
man_page() {
  local rendered head foot
  for rendered in "$(MANWIDTH=80 man -l "$1" 2>/dev/null)" "$(mandoc -Tascii "$1")"; do
    head=$(head -n 1 <<<"$rendered") foot=$(tail -n 1 <<<"$rendered")
    [[ $head == "ARGTRACE(1)"*"General Commands Manual"*"ARGTRACE(1)" && $head != *BSD* ]] ||
      fail "manual page headed: $head"
    [[ $foot == "argtrace $version "*" argtrace $version" ]] || fail "manual page footed: $foot"
  done
}

# check_tarball PROCESSOR [EMULATOR...]: the Linux tarball for PROCESSOR,
# its program run (under EMULATOR), its manual page, and its README, which
# speaks to whoever downloaded it: no build commands, and install and remove
# commands that work as given, here with a home of our own.
check_tarball() {
  local name=argtrace-$version-linux-$1
  shift
  echo "== $name.tar.gz"
  tar -xzf "$name.tar.gz" -C "$work"
  local top=$work/$name
  expect '\n' "$@" "$top/bin/argtrace"
  [[ -s $top/share/man/man1/argtrace.1.gz && -s $top/share/doc/argtrace/LICENSE ]] ||
    fail "$name lacks the manual page or the licence"
  man_page "$top/share/man/man1/argtrace.1.gz"
  ! grep -n -e cmake -e HACKING "$top/share/doc/argtrace/README" ||
    fail "the README in $name speaks of building"
  local instructions home=$work/home-$name
  instructions=$(sed -n 's/^    \(cp\|export\|man\|rm\) /\1 /p' "$top/share/doc/argtrace/README")
  mkdir "$home"
  (cd "$work" && HOME=$home bash -euc "$instructions" >/dev/null) ||
    fail "the commands in $name's README failed: $instructions"
  [[ -z $(find "$home" -type f) ]] || fail "left after removing: $(find "$home" -type f)"
  echo "ran its README's commands:"
  echo "$instructions"
}
check_tarball x86_64
check_tarball aarch64 qemu-aarch64

echo "== the Windows zips"
"$wine32_dir/lib/wine/wine64" wineboot -i >"$work/wineboot.log" 2>&1 ||
  fail "wineboot: $(cat "$work/wineboot.log")"
for arch in x86 x64; do
  unzip -q "argtrace-$version-windows-$arch.zip" -d "$work"
  folder=$work/argtrace-$version-windows-$arch
  for text in README.txt LICENSE.txt; do
    [[ $(grep -c $'\r$' "$folder/$text") == $(wc -l <"$folder/$text") ]] ||
      fail "$text in the $arch zip does not end its lines in CR LF"
    ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$folder/$text" ||
      fail "$text in the $arch zip is not plain ASCII"
  done
done
expect '\r\n' wine "$work/argtrace-$version-windows-x64/argtrace.exe"
expect '\r\n' "$wine32_dir/lib/wine/wine" "$work/argtrace-$version-windows-x86/argtrace.exe"

# lint_deb ARCH: the Debian package for ARCH, by lintian, down to pedantic.
lint_deb() {
  local deb=argtrace_${version}_$1.deb
  echo "== $deb"
  lintian --fail-on error,warning,info,pedantic --display-level '>=pedantic' "$deb"
  [[ $(dpkg-deb --field "$deb" Architecture) == "$1" ]] || fail "$deb is not for $1"
}

lint_deb amd64
apt-get install -y -q "./argtrace_${version}_amd64.deb" >"$work/apt.log" 2>&1 ||
  fail "apt-get install: $(cat "$work/apt.log")"
installed=$(command -v argtrace) || fail "argtrace is not on PATH after installing"
expect '\n' argtrace
page=$(man -w argtrace) || fail "man -w argtrace finds no page"
man_page "$page"
echo "installed: $installed, $page"
apt-get purge -y -q argtrace >"$work/apt.log" 2>&1 || fail "apt-get purge: $(cat "$work/apt.log")"
hash -r
! command -v argtrace >/dev/null || fail "argtrace is still on PATH after removing it"

# This machine cannot install the ARM package's program and run it by name;
# it runs what the package would install, under qemu.
lint_deb arm64
dpkg-deb -x "argtrace_${version}_arm64.deb" "$work/arm64"
expect '\n' qemu-aarch64 "$work/arm64/usr/bin/argtrace"
man_page "$work/arm64/usr/share/man/man1/argtrace.1.gz"
echo "check_packages: all packages pass"
