#!/usr/bin/env bash
# A build folder configured for one Linux processor refuses another: the
# first processor's compiler stays in the folder's cache, and would build
# its program under the second one's name.
# Usage: check_cross_folder.sh CMAKE SOURCE FIRST SECOND
set -euo pipefail
cmake=$1 source=$2 first=$3 second=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
configure() { "$cmake" --preset release -S "$source" -B "$dir" -DARGTRACE_PROCESSOR="$1" 2>&1; }

configure "$first" >/dev/null
if output=$(configure "$second"); then
  echo "a folder configured for $first was configured again for $second" >&2
  exit 1
fi
[[ $output == *"configure each processor in a folder of its own"* ]] || {
  echo "configuring $second in $first's folder failed, but not for that reason:" >&2
  echo "$output" >&2
  exit 1
}
configure "$first" >/dev/null
echo "a folder configured for $first refuses $second, and takes $first again"
