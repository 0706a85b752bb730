#!/usr/bin/env bash
# Checks the release packages in DIR as a user gets them: the checksums,
# then each package unpacked or installed, its program run on the examples
# that its own texts show, its manual page and its own instructions; and the
# source archive built, tested and installed the way a packager would, by
# hand and as Debian builds a package (debhelper, blhc, lintian).
# Installs and removes the Debian package, so it needs root.
# Usage: packaging/check_packages.sh DIR
#
# Every program is the one that cmake/programs.txt names, run under the
# first command that its line says runs it (or directly: this machine's
# own). The Windows programs share a wine prefix of the script's own, made
# by the 64-bit loader beside the 32-bit one (tests/setup-wine32.sh) and
# removed again.
set -euo pipefail

dir=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/..")
examples=$source_dir/tests/check_examples.sh
wine32_dir=$("$source_dir/tests/setup-wine32.sh" --folder)
fail() { echo "check_packages: FAILED: $*" >&2; exit 1; }
table() { cmake -D PRINT="$1" -P "$source_dir/cmake/programs.cmake"; }

work=$(mktemp -d)
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
# Stops only the wine server of the prefix made here, if one was started.
trap '[[ ! -d $WINEPREFIX ]] || wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

cd "$dir"
sha256sum -c SHA256SUMS
version=$(sed -n 's/^[0-9a-f]*  argtrace-\([0-9.]*\(~dev\)\?\)\.tar\.gz$/\1/p' SHA256SUMS)
[[ -n $version ]] || fail "no source archive in SHA256SUMS"

# The bill of materials: valid by CycloneDX's own schema (which
# cmake/fetch-later-debian.sh puts in place), every other file listed with
# its checksum; what it says each package's program holds, one line each.
echo "== argtrace-$version.cdx.json"
python=$(table later-debian)/cyclonedx/usr/lib/python3/dist-packages
bom=$(/usr/bin/python3 "$source_dir/packaging/check_bom.py" "$python" "$dir") ||
  fail "the bill of materials: the reason is above"
echo "valid CycloneDX, lists every file with its SHA-256"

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

# embedded FILE: the parts that the notices FILE names, one a line, as
# Static-Built-Using names them ("musl (= 1.2.3-1)"), each of whose notice
# FILE holds.
embedded() {
  local source version
  sed -n 's/\r$//; /^$/d; s/^  \([^ ]*\) \([^ ]*\)$/\1 \2/p; /^The copyright/q' "$1" |
    while read -r source version; do
      tr -d '\r' <"$1" | grep -x "==== $source $version ====" >/dev/null || fail "$1 names $source $version but holds no notice of it"
      echo "$source (= $version)"
    done
}

# check_notices FILE PACKAGE: the notices FILE, in PACKAGE, name exactly the
# parts that the bill of materials lists for PACKAGE's program, and a
# Debian package's Static-Built-Using field the same.
check_notices() {
  local named listed
  named=$(embedded "$1" | paste -sd , | sed 's/,/, /g')
  listed=$(sed -n "s/^$2: //p" <<<"$bom")
  [[ -n $named && $named == "$listed" ]] ||
    fail "$1 names ${named:-nothing}, but the bill of materials lists ${listed:-nothing} for $2"
  [[ $2 != *.deb || $(dpkg-deb --field "$2" Static-Built-Using) == "$listed" ]] ||
    fail "$2 was built using $(dpkg-deb --field "$2" Static-Built-Using), not $listed"
  echo "notices of: $named"
}

# check_tarball NAME [RUNNER...]: the Linux tarball of program NAME, its
# program run (under RUNNER), its manual page, its notices, and its README,
# which speaks to whoever downloaded it: no build commands, and install and
# remove commands that work as given, here with a home of our own.
check_tarball() {
  local name=argtrace-$version-$1
  shift
  echo "== $name.tar.gz"
  tar -xzf "$name.tar.gz" -C "$work"
  local top=$work/$name
  "$examples" "$top/share/doc/argtrace/README" "$@" "$top/bin/argtrace"
  [[ -s $top/share/man/man1/argtrace.1.gz && -s $top/share/doc/argtrace/LICENSE &&
     -s $top/share/doc/argtrace/NEWS ]] || fail "$name lacks the manual page, the licence or NEWS"
  man_page "$top/share/man/man1/argtrace.1.gz"
  check_notices "$top/share/doc/argtrace/NOTICES" "$name.tar.gz"
  ! grep -n -e cmake -e HACKING "$top/share/doc/argtrace/README" ||
    fail "the README in $name speaks of building"
  run_instructions "$top/share/doc/argtrace/README" "$name"
}

# run_instructions TEXT NAME: the install and remove commands that TEXT
# shows (indented lines that start with tar, cp, export, man or rm), run in
# a home of their own from the folder that holds the packages, so that they
# work as given for the tarball NAME, and leave nothing behind. Between
# releases, the version that README.md names is the next release's.
run_instructions() {
  local instructions home
  instructions=$(sed -n "s/^    \(tar\|cp\|export\|man\|rm\) /\1 /; T; s/argtrace-${version%~dev}-/argtrace-$version-/g; p" "$1")
  [[ $instructions == *"$2"* ]] || fail "$1 shows no commands for $2: $instructions"
  home=$(mktemp -d "$work/home.XXXXXX")
  (cd "$work" && cp "$dir/$2.tar.gz" . && HOME=$home bash -euc "$instructions" >/dev/null) ||
    fail "the commands in $1 failed: $instructions"
  [[ -z $(find "$home" -type f) ]] || fail "left after removing: $(find "$home" -type f)"
  echo "ran the commands of $1:"
  echo "$instructions"
}

# Every program: NAME DEBIAN TRIPLE RUNNER..., one line each.
programs=$(table programs)
[[ -n $programs ]] || fail "no programs in cmake/programs.txt"
native_debian=$(dpkg --print-architecture)

while read -r name debian _ runner; do
  [[ $name == linux-* ]] || continue
  # shellcheck disable=SC2086 # the runner is a command with its options
  check_tarball "$name" $runner
done <<<"$programs"

echo "== the Windows zips"
"$wine32_dir/lib/wine/wine64" wineboot -i >"$work/wineboot.log" 2>&1 ||
  fail "wineboot: $(cat "$work/wineboot.log")"
while read -r name debian _ runner; do
  [[ $name == windows-* ]] || continue
  unzip -q "argtrace-$version-$name.zip" -d "$work"
  folder=$work/argtrace-$version-$name
  for text in README.txt LICENSE.txt NEWS.txt NOTICES.txt; do
    [[ $(grep -c $'\r$' "$folder/$text") == $(wc -l <"$folder/$text") ]] ||
      fail "$text in the $name zip does not end its lines in CR LF"
  done
  # The notices are others' texts, as they are written.
  for text in README.txt LICENSE.txt NEWS.txt; do
    ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$folder/$text" ||
      fail "$text in the $name zip is not plain ASCII"
  done
  check_notices "$folder/NOTICES.txt" "argtrace-$version-$name.zip"
  # shellcheck disable=SC2086 # the runner is a command with its options
  "$examples" --crlf "$folder/README.txt" $runner "$folder/argtrace.exe"
done <<<"$programs"

# Every Debian package, by lintian, down to pedantic: all in one run, as
# most of a run is lintian's own start.
echo "== the Debian packages, by lintian"
"$source_dir/packaging/lintian.sh" ./*.deb

# check_deb ARCH: the Debian package for ARCH: its architecture and notices.
check_deb() {
  local deb=argtrace_${version}_$1.deb
  echo "== $deb"
  [[ $(dpkg-deb --field "$deb" Architecture) == "$1" ]] || fail "$deb is not for $1"
  dpkg-deb -x "$deb" "$work/$1"
  cmp "$work/$1/usr/share/doc/argtrace/NEWS" "$source_dir/NEWS" || fail "$deb does not hold NEWS"
  check_notices "$work/$1/usr/share/doc/argtrace/NOTICES" "$deb"
}

# This machine's own package, installed and removed with the commands that
# README.md shows (apt's questions answered yes, as root needs no sudo).
check_deb "$native_debian"
install=$(sed -n 's/^    \(sudo apt install .*\)/\1/p' "$source_dir/README.md")
purge=$(sed -n 's/^    \(sudo apt purge .*\)/\1/p' "$source_dir/README.md")
[[ -n $install && -n $purge ]] || fail "README.md shows no apt install and apt purge commands"
apt_yes=$work/apt-yes.conf
echo 'APT::Get::Assume-Yes "true";' >"$apt_yes"
readme_commands() { # COMMANDS
  (cd "$dir" && APT_CONFIG=$apt_yes bash -euc "sudo() { \"\$@\"; }; $1" >"$work/apt.log" 2>&1) ||
    fail "README.md's '$1' failed: $(cat "$work/apt.log")"
  echo "ran README.md's: $1"
}
readme_commands "${install//FILE/argtrace_${version}_$native_debian.deb}"
installed=$(command -v argtrace) || fail "argtrace is not on PATH after installing"
page=$(man -w argtrace) || fail "man -w argtrace finds no page"
man_page "$page"
zcat "$page" >"$work/argtrace.1"
"$examples" "$work/argtrace.1" argtrace
echo "installed: $installed, $page"
readme_commands "$purge"
hash -r
! command -v argtrace >/dev/null || fail "argtrace is still on PATH after removing it"
# README.md's tarball commands, for this machine's tarball.
run_instructions "$source_dir/README.md" "argtrace-$version-linux-$(uname -m)"

# This machine cannot install the other processors' packages and run their
# program by name; it runs what each package would install, under its
# runner.
while read -r name debian _ runner; do
  [[ $name == linux-* && $debian != "$native_debian" ]] || continue
  for arch in ${debian//,/ }; do
    check_deb "$arch"
    man_page "$work/$arch/usr/share/man/man1/argtrace.1.gz"
    # shellcheck disable=SC2086 # the runner is a command with its options
    "$examples" "$work/argtrace.1" $runner "$work/$arch/usr/bin/argtrace"
  done
done <<<"$programs"

# The source archive: the project's files, all of them, in one folder.
echo "== argtrace-$version.tar.gz"
archived=$(tar -tzf "argtrace-$version.tar.gz" | sed "s,^argtrace-$version/,," | LC_ALL=C sort)
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tracked=$(git -C "$source_dir" ls-files -- . ':!:releases/' | LC_ALL=C sort)
  [[ $archived == "$tracked" ]] ||
    fail "the source archive does not hold what git tracks: $(diff <(echo "$tracked") <(echo "$archived"))"
  echo "holds the $(wc -l <<<"$tracked") files that git tracks"
fi

# The way a packager takes it: unpacked in a fresh folder, a plain build of
# one program, its tests, a staged install.
tar -xzf "argtrace-$version.tar.gz" -C "$work"
src=$work/argtrace-$version stage=$work/stage
cmake -S "$src" -B "$src/build" >"$work/cmake.log" || fail "configure: $(cat "$work/cmake.log")"
cmake --build "$src/build" >>"$work/cmake.log" || fail "build: $(cat "$work/cmake.log")"
ctest --test-dir "$src/build" --output-on-failure >"$work/ctest.log" 2>&1 ||
  { cat "$work/ctest.log"; fail "the plain build's tests (above)"; }
tail -n 3 "$work/ctest.log"
DESTDIR=$stage cmake --install "$src/build" --prefix /usr >/dev/null
installed=$(cd "$stage" && find . -type f | sort)
expected=$(printf './usr/%s\n' bin/argtrace share/doc/argtrace/LICENSE share/doc/argtrace/NEWS \
                                share/doc/argtrace/README.md share/man/man1/argtrace.1.gz)
[[ $installed == "$expected" ]] || fail "the plain install put in place: $installed"
programs=$(find "$src/build" -type f -name 'argtrace*' -perm -u+x ! -name argtrace_test)
[[ $programs == "$src/build/argtrace" ]] || fail "the plain build made other programs: $programs"
man_page "$stage/usr/share/man/man1/argtrace.1.gz"
"$examples" "$stage/usr/share/doc/argtrace/README.md" "$stage/usr/bin/argtrace"

# A packager's build lacking a test tool, in any CI service too (they all
# set CI=true; only the project's own CI mode, ARGTRACE_CI, needs every
# tool): it configures, says which tests are off, builds, and its tests pass.
# So does one with the documented setting ARGTRACE_STATIC (its tests then
# check the headers of a static PIE).
# packager_build FOLDER SAYS CMAKE-ARGUMENT
packager_build() {
  env -u ARGTRACE_CI CI=true cmake -S "$src" -B "$work/$1" "$3" >"$work/cmake.log" 2>&1 ||
    fail "configure with $3, CI=true: $(cat "$work/cmake.log")"
  [[ -z $2 ]] || grep -q "$2" "$work/cmake.log" ||
    fail "configure with $3 did not say '$2': $(cat "$work/cmake.log")"
  { cmake --build "$work/$1" && ctest --test-dir "$work/$1"; } >"$work/build.log" 2>&1 ||
    fail "the build with $3, or its tests: $(cat "$work/build.log")"
  echo "with $3, CI=true: builds, passes, says '$2'"
}
packager_build no-gtest "Tests are off: GoogleTest not found" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
packager_build no-strace "tests will be skipped: strace not found" -DSTRACE=
packager_build static "" -DARGTRACE_STATIC=ON
"$source_dir/tests/check_elf_hardening.sh" readelf "$work/static/argtrace" static-pie

# CPack's packages are the release's: in a plain build it refuses, saying why.
! cpack --config "$work/static/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  fail "CPack made packages of a plain build: $(cat "$work/cpack.log")"
grep -q "this is a plain build" "$work/cpack.log" ||
  fail "CPack refused a plain build without saying why: $(cat "$work/cpack.log")"
echo "CPack refuses a plain build: $(grep -o 'this is a plain build[^,]*' "$work/cpack.log")"

# As Debian builds it: a throwaway debian/ of the fewest files that
# dpkg-buildpackage takes, debhelper's CMake build with the distribution's
# flags, the tests under dh_auto_test. The program must come out as Debian
# wants it: dynamically linked, depending on libc6, hardened as blhc and
# lintian check.
echo "== argtrace-$version.tar.gz, built as a Debian package"
debian_build=$work/debian-build
mkdir "$debian_build"
tar -xzf "argtrace-$version.tar.gz" -C "$debian_build"
debian=$debian_build/argtrace-$version/debian
mkdir "$debian"
cp "$source_dir/packaging/debian/changelog" "$debian/changelog"
cat >"$debian/control" <<CONTROL
Source: argtrace
Section: utils
Priority: optional
Maintainer: $(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$debian/changelog" | head -n 1)
Build-Depends: debhelper-compat (= 13), cmake, libgtest-dev, strace
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: argtrace
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: $(dpkg-deb --field "argtrace_${version}_$native_debian.deb" Description)
CONTROL
# Debian keeps the licence in its copyright file, not in a second one.
cat >"$debian/rules" <<'RULES'
#!/usr/bin/make -f
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
%:
	dh $@ --buildsystem=cmake
execute_after_dh_auto_install:
	rm debian/argtrace/usr/share/doc/argtrace/LICENSE
RULES
chmod +x "$debian/rules"
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
  printf 'Upstream-Name: argtrace\n\nFiles: *\nCopyright: %s\nLicense: Expat\n' \
    "$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")"
  sed -e 's/^$/./' -e 's/^/ /' "$source_dir/LICENSE"
} >"$debian/copyright"
(cd "$debian/.." && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
  >"$work/debian-build.log" 2>&1 || fail "dpkg-buildpackage: $(tail -n 40 "$work/debian-build.log")"
grep -E '^[0-9]+% tests passed, 0 tests failed out of [1-9]' "$work/debian-build.log" ||
  fail "dh_auto_test ran no tests: $(grep -A3 dh_auto_test "$work/debian-build.log")"
blhc --all "$work/debian-build.log" || fail "blhc reports the build log (above)"
echo "blhc: nothing to report"
deb=$(echo "$debian_build"/argtrace_"$version"_*.deb)
[[ $(dpkg-deb --field "$deb" Depends) == *libc6* ]] || fail "$deb does not depend on libc6"
dpkg-deb -x "$deb" "$work/debian-root"
"$source_dir/tests/check_elf_hardening.sh" readelf "$work/debian-root/usr/bin/argtrace" dynamic
"$examples" "$work/argtrace.1" "$work/debian-root/usr/bin/argtrace"
"$source_dir/packaging/lintian.sh" "$deb"
echo "check_packages: all packages pass"
