#!/usr/bin/env bash
# Checks the release packages in DIR as a user gets them: the checksums,
# then each package unpacked or installed, its program run on the examples
# that its own texts show, its manual page and its own instructions; and the
# source archive built, tested and installed the way a packager would.
# Installs and removes the Debian package, so it needs root.
# Usage: packaging/check_packages.sh DIR
#
# The programs for other processors run under the emulators that
# cmake/processors.txt names. The Windows programs run under
# wine, in a prefix of the script's own that is removed again: the 64-bit one
# with the system's loader, the 32-bit one with the loader that
# tests/setup-wine32.sh sets up.
set -euo pipefail

dir=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/..")
examples=$source_dir/tests/check_examples.sh
wine32_dir=$("$source_dir/tests/setup-wine32.sh" --folder)
fail() { echo "check_packages: FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
# Stops only the wine server of the prefix made here, if one was started.
trap '[[ ! -d $WINEPREFIX ]] || wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

cd "$dir"
sha256sum -c SHA256SUMS
version=$(sed -n 's/^[0-9a-f]*  argtrace-\([0-9.]*\)\.tar\.gz$/\1/p' SHA256SUMS)
[[ -n $version ]] || fail "no source archive in SHA256SUMS"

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
  "$examples" "$top/share/doc/argtrace/README" "$@" "$top/bin/argtrace"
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
# The other processors: NAME DEBIAN EMULATOR..., one line each.
processors=$(sed -n 's/^\([^# ][^ ]*\) \+\([^ ]*\) \+[^ ]* \+[^ ]* \+\(.*\)$/\1 \2 \3/p' \
             "$source_dir/cmake/processors.txt")
[[ -n $processors ]] || fail "no processors in cmake/processors.txt"

check_tarball x86_64
while read -r name debian emulator; do
  # shellcheck disable=SC2086 # the emulator is a command with its options
  check_tarball "$name" $emulator
done <<<"$processors"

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
for arch in x86 x64; do
  loader=wine
  [[ $arch == x64 ]] || loader=$wine32_dir/lib/wine/wine
  folder=$work/argtrace-$version-windows-$arch
  "$examples" --crlf "$folder/README.txt" "$loader" "$folder/argtrace.exe"
done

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
page=$(man -w argtrace) || fail "man -w argtrace finds no page"
man_page "$page"
zcat "$page" >"$work/argtrace.1"
"$examples" "$work/argtrace.1" argtrace
echo "installed: $installed, $page"
apt-get purge -y -q argtrace >"$work/apt.log" 2>&1 || fail "apt-get purge: $(cat "$work/apt.log")"
hash -r
! command -v argtrace >/dev/null || fail "argtrace is still on PATH after removing it"

# This machine cannot install the other processors' packages and run their
# program by name; it runs what each package would install, under its
# emulator.
while read -r name debian emulator; do
  for arch in ${debian//,/ }; do
    lint_deb "$arch"
    dpkg-deb -x "argtrace_${version}_$arch.deb" "$work/$arch"
    man_page "$work/$arch/usr/share/man/man1/argtrace.1.gz"
    # shellcheck disable=SC2086 # the emulator is a command with its options
    "$examples" "$work/argtrace.1" $emulator "$work/$arch/usr/bin/argtrace"
  done
done <<<"$processors"

# The source archive, the way a packager takes it: unpacked in a fresh
# folder, a plain build of one program, its tests, a staged install.
echo "== argtrace-$version.tar.gz"
tar -xzf "argtrace-$version.tar.gz" -C "$work"
src=$work/argtrace-$version stage=$work/stage
cmake -S "$src" -B "$src/build" >"$work/cmake.log" || fail "configure: $(cat "$work/cmake.log")"
cmake --build "$src/build" >>"$work/cmake.log" || fail "build: $(cat "$work/cmake.log")"
ctest --test-dir "$src/build" --output-on-failure | tail -n 5
DESTDIR=$stage cmake --install "$src/build" --prefix /usr >/dev/null
installed=$(cd "$stage" && find . -type f | sort)
expected=$(printf './usr/%s\n' bin/argtrace share/doc/argtrace/LICENSE share/doc/argtrace/README.md \
                                share/man/man1/argtrace.1.gz)
[[ $installed == "$expected" ]] || fail "the plain install put in place: $installed"
programs=$(find "$src/build" -type f -name 'argtrace*' -perm -u+x ! -name argtrace_test)
[[ $programs == "$src/build/argtrace" ]] || fail "the plain build made other programs: $programs"
man_page "$stage/usr/share/man/man1/argtrace.1.gz"
"$examples" "$stage/usr/share/doc/argtrace/README.md" "$stage/usr/bin/argtrace"
echo "check_packages: all packages pass"
