#!/usr/bin/env bash
# A newcomer's path, in a fresh Debian SUITE root: README.md's install line
# and its two commands; then for each PROGRAM, one at a time, each command
# that its skipped tests name, as written there, and the dev workflow again,
# which must pass every time, until no test of PROGRAM is skipped. Prints
# each step. Needs root. Usage: tests/follow_skips.sh SUITE PROGRAM...
set -euo pipefail
source_dir=$(realpath "$(dirname "$0")/..")
suite=$1
shift
fail() { echo "follow_skips: FAILED: $*" >&2; exit 1; }
root=$(mktemp -d /var/tmp/argtrace-newcomer.XXXXXX)
trap '"$source_dir/setup/root.sh" --remove "$root"' EXIT
"$source_dir/setup/root.sh" "$suite" "$root" apt >/dev/null
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/"
echo 'APT::Get::Assume-Yes "true";' >"$root/etc/apt/apt.conf.d/90yes"
mkdir "$root/src"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$root/src" -xf -
log=$root/step.log
in_root() {
  # CI's parallel tests too: a newcomer's run is the same tests, one after another.
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive CTEST_OUTPUT_ON_FAILURE=1 CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-1}" \
    bash -euo pipefail -c "cd /src && $1" >"$log" 2>&1 ||
    fail "$1: $(grep -A 40 -m 3 -F '***Failed' "$log")
$(tail -n 30 "$log")"
}
skips=""
# step WHAT COMMAND: COMMAND, then the dev workflow, which must pass.
step() {
  in_root "$2"
  in_root "cmake --workflow --preset dev"
  skips=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
  echo "follow_skips: $1: $2: the dev workflow passes, $(grep -c . <<<"$skips") skipped"
}
install=$(tr '\n' ' ' <"$source_dir/README.md" | sed -n "s/.*Debian 12 or 13: \`\([^\`]*\)\`.*/\1/p" | tr -s ' ')
[[ -n $install ]] || fail "README.md names no install line for Debian 12 or 13"
mapfile -t readme < <(sed -n 's/^    //p' "$source_dir/README.md" | head -n 1)
step "README.md" "$install && ${readme[0]}"
declare -A ran
for program; do
  while mine=$(grep -E "^$program(-[^ ]+)? skipped: " <<<"$skips"); do
    while read -r skip; do
      grep -qxF "$skip" <<<"$skips" || continue  # gone with a step before
      [[ $skip =~ \(([^\(\)]*)\)$ ]] || fail "$skip: names no command"
      command=${BASH_REMATCH[1]} command=${command//sudo /}
      [[ -z ${ran[$command]:-} ]] || fail "$skip: ran that already, and it is still skipped"
      ran[$command]=1
      step "$program" "$command"
    done < <(awk '!seen[$0]++' <<<"$mine")
  done
  echo "follow_skips: $program: nothing skipped"
done
