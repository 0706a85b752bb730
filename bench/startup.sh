#!/usr/bin/env bash
# Usage: bench/startup.sh OUT_DIR ARGTRACE EMPTY GLIBC_EMPTY [NAME=PATH...]
# What a run of argtrace costs next to the empty static program: size, instructions (callgrind, in an
# empty environment so the counts repeat), peak memory, and wall time of ARGTRACE_BENCH_RUNS runs (default
# 3000; hyperfine's tables into OUT_DIR); the NAME=PATH programs, size only, as none runs natively here.
set -euo pipefail

runs=${ARGTRACE_BENCH_RUNS:-3000} out=$1 argtrace=$2
mkdir -p "$out"
pad() { printf '%-*s' "$2" "$1" | tr ' ' -; }  # PREFIX LENGTH: PREFIX followed by '-' up to LENGTH bytes

# One row a run: its name, then its command. The first row is the floor; hyperfine times the empty
# programs and the 31-byte run.
quote() { printf '%q ' "$@"; }
rows=("empty program" "$(quote "$3")" "empty program (glibc)" "$(quote "$4")")
timed=(-n "${rows[0]}" "${rows[1]}" -n "${rows[2]}" "${rows[3]}")
for arg in hello "$(pad bb 10)" "$(pad xxx 31)" "$(pad xxx 131071)"; do
  rows+=("argtrace: ${#arg} bytes ($("$argtrace" "$arg" | wc -l) lines)" "$(quote "$argtrace" "$arg")")
  ((${#arg} != 31)) || timed+=(-n "${rows[@]: -2}")
done

for tool in valgrind /usr/bin/time hyperfine; do
  command -v $tool >/dev/null || echo "($tool not found: apt-get install ${tool##*/}; its column stays empty)"
done
instructions() {
  command -v valgrind >/dev/null || return 0
  env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : //p'
}
peak_kib() {
  [[ -x /usr/bin/time ]] || return 0
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null
}

row='%-44s %10s %10s %8s %10s\n'  # run, bytes, instructions, times the floor, peak KiB
printf "$row" run bytes instr. "x floor" "peak KiB"
for ((i = 0; i < ${#rows[@]}; i += 2)); do
  eval "command=(${rows[i + 1]})"
  n=$(instructions "${command[@]}")
  floor=${floor:-$n}
  ratio=$( [[ -n $n ]] && awk -v n="$n" -v f="$floor" 'BEGIN { printf "%.3f", n / f }')
  printf "$row" "${rows[i]}" "$(stat -c %s "${command[0]}")" "$n" "$ratio" "$(peak_kib "${command[@]}")"
done
for program in "${@:5}"; do
  printf "$row" "argtrace, ${program%%=*} (size only)" "$(stat -c %s "${program#*=}")" - - -
done

echo
echo "Wall time per run (hyperfine -N, $runs runs each after 300 warm-up runs)"
command -v hyperfine >/dev/null || exit 0
hyperfine -N --style none --warmup 300 --runs "$runs" --export-markdown "$out/startup.md" \
  --export-json "$out/startup.json" --export-csv "$out/startup.csv" "${timed[@]}" \
  2> >(grep -v -e '^ *$' -e 'Statistical outliers' >&2)
printf '%-44s %10s %10s %10s %8s\n' run "median us" "mean us" "sd us" "x floor"
awk -F, 'NR == 1 { next }
         NR == 2 { floor = $4 }
         { printf "%-44s %10.1f %10.1f %10.1f %8.3f\n", $1, $4 * 1e6, $2 * 1e6, $3 * 1e6, $4 / floor }' \
  "$out/startup.csv"
echo "(hyperfine's own tables: $out/startup.{md,json,csv})"
