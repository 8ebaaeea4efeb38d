#!/usr/bin/env bash
# Counts the instructions the placement of statements (Fgn2004::PlaceStatement) executes, with
# callgrind: instructions, not seconds, so that two builds compare on a busy machine. By default it
# places every statement of both editions on every sheet of the test workbooks, one folder (family)
# at a time (bench_fgn2004's BM_PlaceTestWorkbooks/<family>), and prints each family's count and
# their total; other benchmarks of the program can be named instead.
#
#   cmake --preset release
#   cmake --build --preset release -j4 --target bench_fgn2004 fgn2004_workbooks
#   tools/measure-placement.sh                      # the test workbooks, family by family
#   tools/measure-placement.sh BM_PlaceHostileSheet/converging_runs
#   tools/measure-placement.sh -f 'Fgn2004::ImportStatementSheets(*' BM_ImportSheetsGivenNothing
#
# Options: -b the build folder (build/release), -f the function whose instructions are counted,
# its callees included (a callgrind pattern; Fgn2004::PlaceStatement(*), -t the seconds a run may
# take before it is stopped (none). Each benchmark runs one iteration in a process of its own; what
# it does before and after its loop (reading the workbooks, building a sheet) is not counted. A
# count repeats to within half a percent (Qt seeds its hashes anew in each process, and so their
# collisions differ; a fixed seed, QT_HASH_SEED=0, is not used: it turns Qt's hashing of long
# texts from the AES instructions to a loop over their bytes, a cost the program never has).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
function='Fgn2004::PlaceStatement(*'
limit=
while getopts b:f:t:h option; do
  case $option in
    b) build=$(cd "$OPTARG" && pwd) ;;
    f) function=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) sed -n '2,21s/^# \{0,1\}//p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

bench=$build/bench-bin/bench_fgn2004
if [[ ! -x $bench ]]; then
  echo "no $bench: build the targets bench_fgn2004 and fgn2004_workbooks first" >&2
  exit 1
fi
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

# The placement counted with the readying of a sheet for the statements it is offered to, where
# the build has it.
also=()
[[ $function == 'Fgn2004::PlaceStatement(*' ]] && also=(--toggle-collect='Fgn2004::TPlacementSheet::TPlacementSheet(*')

benchmarks=("$@")
if ((${#benchmarks[@]} == 0)); then
  mapfile -t benchmarks < <(QT_QPA_PLATFORM=offscreen "$bench" --benchmark_list_tests --benchmark_filter='^BM_PlaceTestWorkbooks/' 2>/dev/null)
  ((${#benchmarks[@]})) || { echo "$bench has no BM_PlaceTestWorkbooks" >&2; exit 1; }
fi

work=$(mktemp -d)
[[ -n $work && -d $work ]] || { echo "no temporary folder" >&2; exit 1; }
trap 'rm -rf -- "$work"' EXIT
total=0
stopped=0
printf '%-48s %16s\n' benchmark instructions
for name in "${benchmarks[@]}"; do
  filter="^$name\$"
  run=(valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect="$function" "${also[@]}"
       "$bench" --benchmark_filter="$filter" --benchmark_min_time=0.000001 --benchmark_format=json)
  [[ -n $limit ]] && run=(timeout "$limit" "${run[@]}")
  rm -f "$work/out"
  if ! (cd "$work" && QT_QPA_PLATFORM=offscreen "${run[@]}" >"$work/json" 2>"$work/log"); then
    printf '%-48s %16s\n' "$name" "stopped${limit:+ after ${limit} s}"
    stopped=1
    continue
  fi
  if grep -q '"error_occurred": true' "$work/json"; then
    printf '%-48s %16s\n' "$name" "$(sed -n 's/.*"error_message": "\(.*\)".*/\1/p' "$work/json")"
    stopped=1
    continue
  fi
  iterations=$(sed -n 's/.*"iterations": \([0-9]*\).*/\1/p' "$work/json" | head -n 1)
  counted=$(sed -n 's/^summary: \([0-9]*\).*/\1/p' "$work/out")
  if [[ -z $iterations || -z $counted ]]; then
    echo "$name: nothing counted (see below)" >&2
    tail -n 20 "$work/log" >&2
    exit 1
  fi
  instructions=$((counted / iterations))
  total=$((total + instructions))
  printf '%-48s %16d\n' "$name" "$instructions"
done
printf '%-48s %16d\n' total "$total"
exit "$stopped"
