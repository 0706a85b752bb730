#!/usr/bin/env bash
# Checks the release in DIR where it can go wrong beyond its programs, which
# the tests ran already, byte for byte these: the texts, manual page and
# install commands that users follow; and the source archive built as
# packagers build it: as README.md says, without GoogleTest, and statically
# without strace, and as a distribution builds a Debian package (debhelper,
# blhc), whose .deb it leaves in DEBIAN_OUT (lintian reads it in
# packaging/check_debian13.sh). Installs and removes the release's Debian
# package and that one in a fresh Debian 12 root, never on this machine;
# needs root.
# Usage: packaging/check_packages.sh DIR DEBIAN_OUT
set -euo pipefail
export LC_ALL=C.UTF-8  # one order and one language for every comparison
dir=$(realpath "$1") debian_out=$(realpath -m "$2")
source_dir=$(realpath "$(dirname "$0")/..")
fail() { echo "check_packages: FAILED: $*" >&2; exit 1; }
trap 'fail "line $LINENO: a command exited $?"' ERR
work=$(mktemp -d)
# The root, made meanwhile: a fresh Debian 12 machine with apt and man-db, and
# nothing of this machine's in it. What a failure or a signal stops there is
# removed with it, once the last process making it (mmdebstrap unmounts
# after a signal) lets go of its lock.
root=$(mktemp -d /var/tmp/argtrace-packages.XXXXXX)
flock "$work/root.lock" "$source_dir/setup/root.sh" bookworm "$root" apt man-db >"$work/root.log" 2>&1 &
make_root=$!
trap 'wait; flock "$work/root.lock" true; rm -rf --one-file-system "$root" "$work"' EXIT
cd "$dir"
bom=$(echo argtrace-*.cdx.json)
version=${bom#argtrace-} version=${version%.cdx.json}

# The source archive, unpacked; its builds by packagers (below) run
# meanwhile, each a process at a time for the most part.
src=$work/argtrace-$version
tar -xzf "argtrace-$version.tar.gz" -C "$work"

# Two packagers' builds: one without GoogleTest says that its tests are
# off; one with the documented ARGTRACE_STATIC and without strace says that
# the tests counting writes are skipped, and its tests check the headers of
# a static PIE. Both build, and pass what tests they have.
# packager_build FOLDER CMAKE-ARGUMENT...: logged in FOLDER.log.
packager_build() {
  local folder=$work/$1
  shift
  cmake -S "$src" -B "$folder" "$@" && cmake --build "$folder" && ctest --test-dir "$folder"
}
packager_build no-gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/no-gtest.log" 2>&1 &
no_gtest=$!
packager_build static -DSTRACE= -DARGTRACE_STATIC=ON >"$work/static.log" 2>&1 &
static=$!
# As a distribution builds it, from its debian/ with an entry of its own on
# top of the changelog: a Debian revision of this version, so that its
# package is told apart from the release's (which debian/'s own revision,
# -1, is too).
debian_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
[[ $debian_version == "$version"-* ]] || fail "debian/changelog's $debian_version is no Debian revision of $version"
debian_version=$version-1~bpo12+1
printf 'argtrace (%s) bookworm-backports; urgency=medium\n\n  * Backport.\n\n -- %s  %s\n\n%s\n' \
  "$debian_version" "A Packager <packager@example.org>" "$(date -R)" "$(cat "$src/debian/changelog")" \
  >"$work/changelog"
cp -r "$src" "$work/debian-src"
cp "$work/changelog" "$work/debian-src/debian/changelog"
(cd "$work/debian-src" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) >"$work/debian.log" 2>&1 &
debian=$!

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

tarball=argtrace-$version-linux-$(uname -m)  # this machine's

# readme_commands TEXT PATTERN [FILE]: the commands that TEXT shows (indented
# lines that start with PATTERN), with FILE for "FILE" and this version for
# "VERSION", run in a home of their own from a folder holding the release
# and this machine's tarball unpacked (as root needs no sudo), in the root
# once $in names it; they leave no file in that home.
in=""
readme_commands() {
  local commands home here
  commands=$(sed -n "s/^    \($2\)/\1/p" "$1")
  [[ -n $commands ]] || fail "$1 shows no commands like $2"
  commands=${commands//FILE/${3:-FILE}} commands=${commands//VERSION/$version}
  home=$(mktemp -d "$in$work/home.XXXXXX") here=$(mktemp -d "$in$work/here.XXXXXX")
  cp -r "$dir"/. "$here/"
  tar -xzf "$dir/$tarball.tar.gz" -C "$here"
  ${in:+in_root} env -C "${here#"$in"}" HOME="${home#"$in"}" \
     bash -euc "sudo() { \"\$@\"; }; $commands" >"$work/log" 2>&1 ||
    fail "the commands of $1 failed: $commands: $(cat "$work/log")"
  [[ -z $(find "$home" -type f) ]] || fail "left after the commands of $1: $(find "$home" -type f)"
  echo "ran the commands of $1: ${commands//$'\n'/; }"
}
# This machine's tarball, as its README and README.md install and remove it.
echo "== $tarball.tar.gz"
tar -xzf "$tarball.tar.gz" -C "$work"
docs=$work/$tarball/share/doc/argtrace
[[ -s $docs/LICENSE && -s $docs/NEWS && -s $docs/NOTICES ]] || fail "$tarball lacks LICENSE, NEWS or NOTICES"
man_page "$work/$tarball/share/man/man1/argtrace.1.gz"
! grep -n -e cmake -e HACKING "$docs/README" || fail "the README in $tarball speaks of building"
for text in "$docs/README" "$source_dir/README.md"; do
  readme_commands "$text" 'tar \|cp \|export \|man \|rm '
done

# The zips' texts, for Notepad: CR LF, and plain ASCII but the notices,
# which are others' texts as they are written.
for zip in argtrace-"$version"-windows-*.zip; do
  unzip -q "$zip" -d "$work"
  for text in README.txt LICENSE.txt NEWS.txt NOTICES.txt; do
    file=$work/${zip%.zip}/$text
    [[ $(grep -c $'\r$' "$file") == $(wc -l <"$file") ]] || fail "$text in $zip does not end its lines in CR LF"
    [[ $text == NOTICES.txt ]] || ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$file" ||
      fail "$text in $zip is not plain ASCII"
  done
  echo "== $zip: its texts end their lines in CR LF, plain ASCII but the notices"
done

# The source archive as README.md's "Build from source" builds it, in a
# fresh folder: the one program, its tests, a staged install.
echo "== argtrace-$version.tar.gz"
build_commands=$(sed -n '/^## Build from source/,/^## /s/^    \(cmake \|ctest \|DESTDIR=\)/\1/p' "$source_dir/README.md")
build_commands=${build_commands//VERSION/$version}
(cd "$work" && bash -euc "$build_commands" >"$work/log" 2>&1) ||
  fail "README.md's build commands: $build_commands: $(cat "$work/log")"
grep -E '^100% tests passed, 0 tests failed out of [1-9]' "$work/log" || fail "no tests ran: $(cat "$work/log")"
installed=$(cd "$work/staging" && find . -type f | sort)
expected=$(printf './usr/%s\n' bin/argtrace share/doc/argtrace/LICENSE share/doc/argtrace/NEWS \
                                share/doc/argtrace/README.md share/man/man1/argtrace.1.gz)
[[ $installed == "$expected" ]] || fail "the plain install put in place: $installed"
programs=$(find "$work/build" -type f -name 'argtrace*' -perm -u+x ! -name argtrace_test)
[[ $programs == "$work/build/argtrace" ]] || fail "the plain build made other programs: $programs"
man_page "$work/staging/usr/share/man/man1/argtrace.1.gz"

# packager_build's verdicts: JOB NAME SAYS, where the build NAME says SAYS.
built() {
  wait "$1" || fail "the build $2, or its tests: $(cat "$work/$2.log")"
  grep -q "$3" "$work/$2.log" || fail "the build $2 did not say '$3': $(cat "$work/$2.log")"
  echo "$2: builds, passes, says '$3'"
}
built $no_gtest no-gtest "Tests are off: GoogleTest not found"
built $static static "tests will be skipped: strace not found"
grep -q "argtrace.hardening .*Passed" "$work/static.log" || fail "the static build's headers were not checked"

# The Debian build: dynamically linked, depending on libc6, its tests run
# by dh_auto_test, its build log clean by blhc.
echo "== argtrace-$version.tar.gz, built as a Debian package"
wait $debian || fail "dpkg-buildpackage: $(tail -n 40 "$work/debian.log")"
grep -E '^100% tests passed, 0 tests failed out of [1-9]' "$work/debian.log" || fail "dh_auto_test ran no tests"
grep -q 'argtrace.hardening .*Passed' "$work/debian.log" || fail "dh_auto_test did not check the headers"
blhc --all "$work/debian.log" || fail "blhc reports the build log (above)"
echo "blhc: nothing to report"
deb=$work/argtrace_${debian_version}_$(dpkg --print-architecture).deb
[[ $(dpkg-deb --field "$deb" Depends) == *libc6* ]] || fail "$deb does not depend on libc6"

# In the root (apt's questions answered yes; no terminal there for dpkg):
# this machine's Debian package, installed as README.md says; over it the
# Debian build's, then the release's again, dpkg knowing which it holds;
# then README.md's removal.
wait $make_root || fail "no Debian 12 root: $(tail -n 20 "$work/root.log")"
in=$root
mkdir -p "$root$work"
printf 'APT::Get::Assume-Yes "true";\nDpkg::Use-Pty "false";\n' >"$root/etc/apt/apt.conf.d/check"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }
release_deb=$dir/argtrace_${version}_$(dpkg --print-architecture).deb
echo "== ${release_deb##*/}, in a fresh Debian 12 root"
readme_commands "$source_dir/README.md" "sudo apt install " "${release_deb##*/}"
in_root sh -c 'command -v argtrace' >/dev/null || fail "argtrace is not on PATH after installing"
man_page "$root$(in_root man -w argtrace)"
cp "$deb" "$release_deb" "$root$work/"
for file in "$deb" "$release_deb"; do
  in_root apt-get install -q --allow-downgrades "$work/${file##*/}" >"$work/log" 2>&1 ||
    fail "apt-get install $file: $(cat "$work/log")"
  installed=$(in_root dpkg-query -W -f='${Version}' argtrace)
  [[ $installed == "$(dpkg-deb --field "$file" Version)" ]] || fail "$file installed, dpkg says $installed"
done
echo "the release's package ($version) and the Debian build's ($debian_version): each installed over the other is known by its version"
readme_commands "$source_dir/README.md" "sudo apt purge "
! in_root sh -c 'command -v argtrace' >/dev/null || fail "argtrace is still on PATH after removing it"
mkdir -p "$debian_out"
cp "$deb" "$debian_out/"
echo "check_packages: all pass"
