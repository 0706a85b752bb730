#!/usr/bin/env bash
# What one run of argtrace costs next to an empty program built and linked the
# same way: wall time (hyperfine), instructions (valgrind's callgrind), peak
# resident memory (GNU time) and executable size. Prints figures only.
#
#   startup.sh RUNS OUT_DIR ARGTRACE EMPTY [GLIBC_EMPTY]
#
# GLIBC_EMPTY, the same empty program linked statically against glibc, is a
# second reference for a musl build. Hyperfine's tables go to OUT_DIR.
set -euo pipefail

runs=$1 out=$2 argtrace=$3 empty=$4 glibc_empty=${5:-}
mkdir -p "$out"

pad() { # PREFIX LENGTH: PREFIX followed by '-' up to LENGTH bytes
  local s=$1
  while ((${#s} < $2)); do s+=-; done
  printf '%s' "$s"
}
four_lines=$(pad xxx 31)
longest=$(pad xxx 131071)

references=("empty program" "$empty")
[[ -z $glibc_empty ]] || references+=("empty program (glibc)" "$glibc_empty")

echo "Executable size"
for ((i = 0; i < ${#references[@]}; i += 2)); do
  printf '  %-44s %10d bytes\n' "${references[i]}" "$(stat -c %s "${references[i + 1]}")"
done
printf '  %-44s %10d bytes\n' argtrace "$(stat -c %s "$argtrace")"

echo
echo "Instructions per run (callgrind)"
if command -v valgrind >/dev/null; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      sed -n 's/.*Collected : //p'
  }
  floor=  # the first row's count: the empty program's
  row() { # NAME COMMAND...
    local n
    n=$(instructions "${@:2}")
    floor=${floor:-$n}
    printf '  %-44s %10d  %5.3fx\n' "$1" "$n" "$(awk -v n="$n" -v f="$floor" 'BEGIN { print n / f }')"
  }
  for ((i = 0; i < ${#references[@]}; i += 2)); do
    row "${references[i]}" "${references[i + 1]}"
  done
  row "argtrace, rejected argument (0 lines)" "$argtrace" hello
  row "argtrace, 2-line run" "$argtrace" "$(pad bb 10)"
  row "argtrace, 4-line run" "$argtrace" "$four_lines"
  row "argtrace, longest argument (131071 bytes)" "$argtrace" "$longest"
else
  echo "  valgrind not found: apt-get install valgrind"
fi

echo
echo "Peak resident memory (GNU time)"
if [[ -x /usr/bin/time ]]; then
  peak() { # NAME COMMAND...
    printf '  %-44s %10s KiB\n' "$1" "$(/usr/bin/time -f %M "${@:2}" 2>&1 >/dev/null)"
  }
  for ((i = 0; i < ${#references[@]}; i += 2)); do
    peak "${references[i]}" "${references[i + 1]}"
  done
  peak "argtrace, 4-line run" "$argtrace" "$four_lines"
  peak "argtrace, longest argument" "$argtrace" "$longest"
else
  echo "  GNU time not found: apt-get install time"
fi

echo
echo "Wall time per run (hyperfine, $runs runs each, no shell)"
if command -v hyperfine >/dev/null; then
  commands=()
  for ((i = 0; i < ${#references[@]}; i += 2)); do
    commands+=(-n "${references[i]}" "$(printf '%q' "${references[i + 1]}")")
  done
  commands+=(-n "argtrace (4-line run)" "$(printf '%q %q' "$argtrace" "$four_lines")")
  hyperfine -N --style basic --warmup 300 --runs "$runs" --export-markdown "$out/startup.md" \
    --export-json "$out/startup.json" --export-csv "$out/startup.csv" "${commands[@]}"
  echo
  cat "$out/startup.md"
  echo
  echo "Wall time per run in microseconds (hyperfine's figures in full)"
  awk -F, 'NR == 1 { next }
           NR == 2 { floor = $4 }
           { printf "  %-44s median %6.1f  mean %6.1f ± %5.1f  %5.3fx\n",
                    $1, $4 * 1e6, $2 * 1e6, $3 * 1e6, $4 / floor }' "$out/startup.csv"
else
  echo "  hyperfine not found: apt-get install hyperfine"
fi
