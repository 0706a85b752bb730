#!/usr/bin/env bash
# Usage: packaging/check_packages.sh DIR DEBIAN_OUT   (needs root)
# Checks the release in DIR as users and packagers take it: texts, manual page, install commands, the
# source archive's builds (the Debian build's .deb into DEBIAN_OUT); installs only in a Debian 12 root.
set -euo pipefail
export LC_ALL=C.UTF-8  # one order and one language for every comparison
dir=$(realpath "$1") debian_out=$(realpath -m "$2")
source_dir=$(realpath "$(dirname "$0")/..")
fail() { echo "check_packages: FAILED: $*" >&2; exit 1; }
trap 'fail "line $LINENO: a command exited $?"' ERR
work=$(mktemp -d)
declare -A job=()
started() {  # NAME COMMAND...: COMMAND in the background, into $work/NAME.log
  "${@:2}" >"$work/$1.log" 2>&1 &
  job[$1]=$!
}
root=$(mktemp -d /var/tmp/argtrace-packages.XXXXXX)
started root "$source_dir/setup/root.sh" bookworm "$root" apt man-db
trap 'wait; "$source_dir/setup/root.sh" --remove "$root"; rm -rf "$work"' EXIT
cd "$dir"
version=$(echo argtrace-*.cdx.json) version=${version#argtrace-} version=${version%.cdx.json}
src=$work/argtrace-$version
tar -xzf "argtrace-$version.tar.gz" -C "$work"
built() {  # NAME PATTERN...: NAME's build and tests passed, its log saying each PATTERN
  local pattern
  wait "${job[$1]}" || fail "the build $1, or its tests: $(tail -n 40 "$work/$1.log")"
  for pattern in "${@:2}"; do
    grep -qE "$pattern" "$work/$1.log" || fail "the build $1 did not say '$pattern': $(tail -n 40 "$work/$1.log")"
  done
  echo "$1: builds, passes, says: ${*:2}"
}
passed='^100% tests passed, 0 tests failed out of [1-9]' hardening='argtrace.hardening .*Passed'
packager_build() {  # NAME OPTION...: configured with OPTIONs, built and tested in $work/NAME
  cmake -S "$src" -B "$work/$1" "${@:2}" && cmake --build "$work/$1" && ctest --test-dir "$work/$1"
}
started no-gtest packager_build no-gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
started static packager_build static -DSTRACE= -DARGTRACE_STATIC=ON
# As a distribution builds it: an entry of its own atop debian/changelog, a Debian revision of this version.
debian_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
[[ $debian_version == "$version"-* ]] || fail "debian/changelog's $debian_version is no Debian revision of $version"
debian_version=$version-1~bpo12+1
cp -r "$src" "$work/debian-src"
printf 'argtrace (%s) bookworm-backports; urgency=medium\n\n  * Backport.\n\n -- A Packager <packager@example.org>  %s\n\n' \
  "$debian_version" "$(date -R)" | cat - "$src/debian/changelog" >"$work/debian-src/debian/changelog"
started debian env -C "$work/debian-src" DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b
# man_page FILE: as man-db and mandoc render it, headed and footed by the program and version, not "BSD".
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
echo "== $tarball.tar.gz"
tar -xzf "$tarball.tar.gz" -C "$work"
docs=$work/$tarball/share/doc/argtrace
[[ -s $docs/LICENSE && -s $docs/NEWS && -s $docs/NOTICES ]] || fail "$tarball lacks LICENSE, NEWS or NOTICES"
man_page "$work/$tarball/share/man/man1/argtrace.1.gz"
! grep -n -e cmake -e HACKING "$docs/README" || fail "the README in $tarball speaks of building"
# For Notepad: CR LF, and plain ASCII but the notices, which are others' texts as they are written.
for zip in argtrace-"$version"-windows-*.zip; do
  unzip -q "$zip" -d "$work"
  for file in "$work/${zip%.zip}"/{README,LICENSE,NEWS,NOTICES}.txt; do
    [[ $(grep -c $'\r$' "$file") == $(wc -l <"$file") ]] || fail "$file does not end its lines in CR LF"
    [[ $file == */NOTICES.txt ]] || ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$file" || fail "$file is not plain ASCII"
  done
  echo "== $zip: its texts end their lines in CR LF, plain ASCII but the notices"
done
build_commands=$(sed -n '/^## Build from source/,/^## /s/^    \(cmake \|ctest \|DESTDIR=\)/\1/p' "$source_dir/README.md")
started readme env -C "$work" bash -euc "${build_commands//VERSION/$version}"
built readme "$passed"
installed=$(cd "$work/staging" && find . -type f | sort)
expected=$(printf './usr/%s\n' bin/argtrace share/doc/argtrace/LICENSE share/doc/argtrace/NEWS \
                                share/doc/argtrace/README.md share/man/man1/argtrace.1.gz)
[[ $installed == "$expected" ]] || fail "the plain install put in place: $installed"
programs=$(find "$work/build" -type f -name 'argtrace*' -perm -u+x ! -name argtrace_test)
[[ $programs == "$work/build/argtrace" ]] || fail "the plain build made other programs: $programs"
man_page "$work/staging/usr/share/man/man1/argtrace.1.gz"
built no-gtest "Tests are off: GoogleTest not found"
built static "tests will be skipped: strace not found" "$hardening"
built debian "$passed" "$hardening"
blhc --all "$work/debian.log" || fail "blhc reports the build log (above)"
echo "blhc: nothing to report"
deb=$work/argtrace_${debian_version}_$(dpkg --print-architecture).deb
[[ $(dpkg-deb --field "$deb" Depends) == *libc6* ]] || fail "$deb does not depend on libc6"
wait "${job[root]}" || fail "no Debian 12 root: $(tail -n 20 "$work/root.log")"
printf 'APT::Get::Assume-Yes "true";\nDpkg::Use-Pty "false";\n' >"$root/etc/apt/apt.conf.d/check"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }
# readme_commands TEXT PATTERN [FILE]: TEXT's indented commands that start so, run in the root; their home ends empty.
readme_commands() {
  local commands
  commands=$(sed -n "s/^    \($2\)/\1/p" "$1")
  [[ -n $commands ]] || fail "$1 shows no commands like $2"
  commands=${commands//FILE/${3:-FILE}} commands=${commands//VERSION/$version}
  rm -rf "$root/tmp/home" "$root/tmp/here"
  mkdir "$root/tmp/home"
  cp -r "$dir" "$root/tmp/here"
  tar -xzf "$dir/$tarball.tar.gz" -C "$root/tmp/here"
  in_root env -C /tmp/here HOME=/tmp/home bash -euc "sudo() { \"\$@\"; }; $commands" >"$work/log" 2>&1 ||
    fail "the commands of $1 failed: $commands: $(cat "$work/log")"
  [[ -z $(find "$root/tmp/home" -type f) ]] || fail "left after the commands of $1: $(find "$root/tmp/home" -type f)"
  echo "ran the commands of $1: ${commands//$'\n'/; }"
}
echo "== the READMEs' commands, in a fresh Debian 12 root"
for text in "$docs/README" "$source_dir/README.md"; do
  readme_commands "$text" 'tar \|cp \|export \|man \|rm '
done
release_deb=$dir/argtrace_${version}_$(dpkg --print-architecture).deb
[[ $(dpkg-deb --field "$release_deb" Version) == "$version" ]] ||
  fail "${release_deb##*/} is version $(dpkg-deb --field "$release_deb" Version), not the release's $version, which no Debian revision is"
readme_commands "$source_dir/README.md" "sudo apt install " "${release_deb##*/}"
in_root sh -c 'command -v argtrace' >/dev/null || fail "argtrace is not on PATH after installing"
man_page "$root$(in_root man -w argtrace)"
cp "$deb" "$release_deb" "$root/tmp/"
for file in "$deb" "$release_deb"; do
  in_root apt-get install -q --allow-downgrades "/tmp/${file##*/}" >"$work/log" 2>&1 ||
    fail "apt-get install $file: $(cat "$work/log")"
  installed=$(in_root dpkg-query -W -f='${Version}' argtrace)
  [[ $installed == "$(dpkg-deb --field "$file" Version)" ]] || fail "$file installed, dpkg says $installed"
done
echo "the release's package ($version) and the Debian build's ($debian_version): each installed over the other is known by its version"
readme_commands "$source_dir/README.md" "sudo apt purge "
! in_root sh -c 'command -v argtrace' >/dev/null || fail "argtrace is still on PATH after removing it"
install -D -t "$debian_out" "$deb"
echo "check_packages: all pass"
