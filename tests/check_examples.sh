#!/usr/bin/env bash
# Runs every example that the text FILE shows and compares what it prints
# with what the text says, byte for byte, and that it exits 0 and writes
# nothing on standard error. COMMAND... runs the program (a path, or an
# emulator and a path); --crlf expects Windows line ends.
#
# An example is a line `$ argtrace ...` or `C:\> argtrace ...`; the lines
# below it, up to a blank line, the end of a block or the next example, are
# its output, indented as deep as the example. It runs in bash, with
# `argtrace` standing for COMMAND.
# Usage: check_examples.sh [--crlf] FILE COMMAND...
set -euo pipefail
line_end=$'\n'
if [[ $1 == --crlf ]]; then
  line_end=$'\r\n'
  shift
fi
file=$1
shift
runner="argtrace() { command $(printf '%q ' "$@") \"\$@\"; }"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0 examples=0
check() { # COMMAND EXPECTED: runs one example
  local status=0
  (cd "$work" && bash -c "$runner; $1") >"$work/out" 2>"$work/err" || status=$?
  examples=$((examples + 1))
  if ((status != 0)) || [[ -s $work/err || $(od -c <"$work/out") != "$(printf %s "$2" | od -c)" ]]; then
    failures=$((failures + 1))
    printf '%s: `%s` exited %d, printed:\n%s\nand on standard error:\n%s\nexpected:\n%s\n' \
      "$file" "$1" "$status" "$(od -c <"$work/out")" "$(cat "$work/err")" \
      "$(printf %s "$2" | od -c)" >&2
  fi
}

example_re='^( *)(\$|C:\\>) (argtrace( .*)?)$'
command= expected= indent=
while IFS= read -r line || [[ -n $line ]]; do
  line=${line%$'\r'}
  if [[ $line =~ $example_re ]]; then
    [[ -z $command ]] || check "$command" "$expected"
    indent=${BASH_REMATCH[1]} command=${BASH_REMATCH[3]} expected=
  elif [[ -n $command ]]; then
    if [[ -z $line || $line == '```'* || $line == .Ed || $line != "$indent"* ]]; then
      check "$command" "$expected"
      command=
    else
      expected+=${line#"$indent"}$line_end
    fi
  fi
done <"$file"
[[ -z $command ]] || check "$command" "$expected"

((examples > 0)) || { echo "$file: no examples found" >&2; exit 1; }
((failures == 0)) || exit 1
echo "$file: $examples examples print what the text shows"
