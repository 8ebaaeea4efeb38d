#!/usr/bin/env bash
# Runs the statement import (Ctrl+T) of a build over every set of workbooks of the export layouts
# table (/work/shared/oracle, or ORACLE_DIR) and prints, per set and per layout family, how many
# workbooks came out EXACT, REFUSED and WRONG, how many WRONG ones the import reported as a success
# (success_with_wrong), and the share of the sound (not ambiguous) layouts it refused. Of the WRONG
# ones, "counts" are those whose only wrong figures are counts and quantities (persons, areas, US
# dollars) the import takes as written where the table's truth converts them by the sheet's unit of
# money, and "sound" those of the others that the table does not mark ambiguous (where a refusal is
# right and any pick counts as it falls); wrong.txt lists all but the counts.
#
#   cmake --preset release
#   cmake --build --preset release -j3 --target fgn2004_statement_oracle
#   tools/statement-oracle.sh                       # build/release, label "current"
#   tools/statement-oracle.sh -l before build/release
#   tools/statement-oracle.sh --compare WORK/runs/before WORK/runs/after   # or two .tsv files
#
# Options: -l the label of the run (current), -w the work folder (build/statement-layouts),
# -c and -s the count and seed of the mixtures (400, 1), -j the sets run side by side (2), -S the
# records of a run of that label classified and summed up again, without running the driver.
# Each set is generated once into WORK/sets/<set> (delete the folder to generate it anew), from the
# statement definitions of this tree. A run writes WORK/runs/<label>/: <set>.out (the driver's
# records), <set>.tsv (the classifier's), summary.txt (what is printed) and wrong.txt (every WRONG
# workbook by set and family, with its detail and message). --compare lists the layouts whose
# class differs between two runs (their folders) or two .tsv files, by change.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
oracle=${ORACLE_DIR:-/work/shared/oracle}
python=/usr/bin/python3

usage() { sed -n '2,21s/^# \{0,1\}//p' "$0"; exit 2; }

# Lists the layouts whose class differs between two runs: the .tsv files, or the runs' folders set
# by set.
compare() {
  local old=$1 new=$2
  [[ -e $old && -e $new ]] || { echo "no $old or $new" >&2; exit 1; }
  "$python" - "$old" "$new" <<'EOF'
import csv, os, sys
from collections import defaultdict

def rows(path):
    with open(path, encoding='utf-8', newline='') as f:
        return {r['layout']: r for r in csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE)}

def pairs(old, new):
    if os.path.isfile(old):
        return [('', old, new)]
    sets = sorted(n[:-4] for n in os.listdir(old) if n.endswith('.tsv') and os.path.exists(os.path.join(new, n)))
    return [(s, os.path.join(old, s + '.tsv'), os.path.join(new, s + '.tsv')) for s in sets]

for name, a, b in pairs(sys.argv[1], sys.argv[2]):
    before, after = rows(a), rows(b)
    changes = defaultdict(list)
    for layout in sorted(set(before) | set(after)):
        x = before.get(layout, {}).get('class', 'ABSENT')
        y = after.get(layout, {}).get('class', 'ABSENT')
        if x != y:
            changes[(x, y)].append(after.get(layout) or before[layout])
    print('%s%d layouts, %d changed class' % (name + ': ' if name else '', len(after), sum(map(len, changes.values()))))
    for (x, y), changed in sorted(changes.items(), key=lambda kv: -len(kv[1])):
        print('  %s -> %s: %d' % (x, y, len(changed)))
        for r in changed:
            print('    %s\t%s\t%s' % (r['layout'], r['family'], r['detail'] or r['message']))
EOF
}

label=current
work=$root/build/statement-layouts
count=400
seed=1
jobs=2
if [[ ${1:-} == --compare ]]; then
  (($# == 3)) || usage
  compare "$2" "$3"
  exit 0
fi
while getopts l:w:c:s:j:hS option; do
  case $option in
    l) label=$OPTARG ;;
    w) work=$OPTARG ;;
    c) count=$OPTARG ;;
    s) seed=$OPTARG ;;
    j) jobs=$OPTARG ;;
    S) summary_only=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$root/build/release}" && pwd)
driver=$build/tests-bin/fgn2004_statement_oracle
[[ -x $driver ]] || { echo "no $driver: build the target fgn2004_statement_oracle first" >&2; exit 1; }
[[ $label =~ ^[A-Za-z0-9._-]+$ ]] || { echo "a label of letters, digits, . _ -: $label" >&2; exit 2; }
mkdir -p "$work"
work=$(cd "$work" && pwd)

# set name, generator, its arguments after OUT, classifier
sets=(
  "layouts gen_layouts.py - classify.py"
  "e gen_e.py - classify_e.py"
  "h gen_h.py - classify_h.py"
  "ledger gen_ledger_small.py - classify_h.py"
  "mix-$count-$seed gen_mix.py $count:$seed classify.py"
  "mix_noheader-$count-$seed gen_mix_noheader.py $count:$seed classify.py"
)

# Generates a set where it is not complete (a set generated to its end carries .complete).
generate() {
  local name=$1 generator=$2 args=$3 out=$work/sets/$1
  [[ -e $out/.complete ]] && return 0
  rm -rf -- "$out"
  mkdir -p "$out"
  local extra=()
  [[ $args != - ]] && extra=("${args%%:*}" "${args##*:}")
  echo "generating $name" >&2
  (cd "$oracle" && STATEMENTS_DIR=$root/src/returns/fgn2004/statements "$python" "$generator" "$out" "${extra[@]}") >"$out/.log" 2>&1 ||
    { echo "$generator failed, see $out/.log" >&2; return 1; }
  touch "$out/.complete"
}

# Runs the driver over a set's inputs. A workbook that ends the driver (a crash) is left without
# its END (NO_OUTPUT), and the driver goes on with the workbooks after it.
run_set() {
  local name=$1 out=$runs/$1.out rest=$runs/$1.rest log=$runs/$1.log status last
  cp "$work/sets/$name/inputs.txt" "$rest"
  : >"$out"
  : >"$log"
  while [[ -s $rest ]]; do
    status=0
    "$driver" "$rest" >"$out.part" 2>>"$log" || status=$?
    cat "$out.part" >>"$out"
    ((status < 128)) && break
    last=$(grep '^FILE ' "$out.part" | tail -n 1 | cut -c6-) || true
    if [[ -z $last ]]; then
      echo "$name: the driver stopped (status $status) before its first workbook" | tee -a "$log" >&2
      break
    fi
    echo "$name: the driver stopped (status $status) at $last" | tee -a "$log" >&2
    awk -v path="$last" 'found { print; next } { p = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", p); if (p == path) found = 1 }' \
      "$rest" >"$rest.next"
    mv "$rest.next" "$rest"
  done
  rm -f "$rest" "$out.part"
}

runs=$work/runs/$label
mkdir -p "$runs"
start=$SECONDS
if [[ -z ${summary_only:-} ]]; then
for entry in "${sets[@]}"; do
  read -r name generator args classifier <<<"$entry"
  generate "$name" "$generator" "$args"
done
echo "generated in $((SECONDS - start)) s" >&2

start=$SECONDS
running=0
for entry in "${sets[@]}"; do
  read -r name generator args classifier <<<"$entry"
  run_set "$name" &
  if ((++running >= jobs)); then
    wait -n
    ((running--))
  fi
done
wait
fi
seconds=$((SECONDS - start))

for entry in "${sets[@]}"; do
  read -r name generator args classifier <<<"$entry"
  "$python" "$oracle/$classifier" "$work/sets/$name/truth.json" "$runs/$name.out" "$label" "$runs/$name.tsv"
done

names=()
for entry in "${sets[@]}"; do names+=("${entry%% *}"); done
"$python" - "$work/sets" "$runs" "$label" "$seconds" "${names[@]}" <<'EOF' | tee "$runs/summary.txt"
import csv, json, sys
from collections import defaultdict

sets_dir, runs, label, seconds, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
classes = ['EXACT', 'REFUSED', 'WRONG', 'NO_OUTPUT', 'NO_STATEMENT']
head = '%-28s %6s %6s %7s %6s %7s %6s %9s %6s %10s %9s' % ('set / family', 'all', 'EXACT', 'REFUSED', 'WRONG', 'counts', 'sound', 'no output',
                                                          'w.succ', 'sound ref.', 'ambiguous')
wrong = open(runs + '/wrong.txt', 'w', encoding='utf-8')

# The table's truth converts every amount of a sheet in 万元 or 千元, counts of persons and areas
# too; the import takes those as written. A WRONG workbook whose every wrong figure is an amount the
# statement measures otherwise than in money (the driver's MEASURED lines), read as the sheet shows
# it, is counted apart ("counts").
def records(path):
    found, at, code = {}, None, None
    for text in open(path, encoding='utf-8'):
        key, _, rest = text.rstrip('\n').partition(' ')
        if key == 'FILE':
            at = found.setdefault(rest, {})
        elif key == 'ST' and at is not None:
            code, rows, cols, mask = rest.split(' ')
            at[code] = {'cols': int(cols), 'mask': mask}
        elif key == 'V' and at is not None:
            at[code]['values'] = [float(v) for v in rest.split()]
        elif key == 'MEASURED' and at is not None:
            mcode, mask = rest.split(' ')
            at[mcode]['measured'] = mask
    return found

def counts_only(entry, record):
    if record is None:
        return False
    tolerance = entry.get('tolerance', 0.004)
    wanted = entry['truth'] if entry['mode'] == 'all' else {entry['current']: entry['truth'].get(entry['current'], {})}
    for code, lines in wanted.items():
        st = record.get(code)
        if not st or 'values' not in st:
            return False
        cols, measured = st['cols'], st.get('measured', '')
        for i, got in enumerate(st['values']):
            if st['mask'][i] == 'F':
                continue
            want = (lines.get(str(i // cols + 1)) or [0.0] * cols)[i % cols]
            if abs(got - want) <= tolerance:
                continue
            if i >= len(measured) or measured[i] != 'M' or got == 0:
                return False
            if not any(abs(want - got * 10 ** d) <= tolerance * 10 ** d for d in (3, 4, 6, 8)):
                return False
    return True

def line(title, rows, truth):
    n = defaultdict(int)
    sound = sound_refused = ambiguous = 0
    for r in rows:
        n[r['class']] += 1
        n['counts'] += r.get('counts', False)
        n['sound wrong'] += r['class'] == 'WRONG' and not r.get('counts', False) and not truth[r['layout']].get('ambiguous')
        n['success_with_wrong'] += r['success_with_wrong'] == 'yes'
        if truth[r['layout']].get('ambiguous'):
            ambiguous += 1
        else:
            sound += 1
            sound_refused += r['class'] == 'REFUSED'
    share = '%.1f%%' % (100.0 * sound_refused / sound) if sound else '-'
    return '%-28s %6d %6d %7d %6d %7d %6d %9d %6d %10s %9d' % (title, len(rows), n['EXACT'], n['REFUSED'], n['WRONG'], n['counts'],
                                                              n['sound wrong'], n['NO_OUTPUT'] + n['NO_STATEMENT'], n['success_with_wrong'],
                                                              share, ambiguous)

print('run %s: %s s' % (label, seconds))
print(head)
totals, total_truth = [], {}
for name in names:
    truth = json.load(open('%s/%s/truth.json' % (sets_dir, name), encoding='utf-8'))
    with open('%s/%s.tsv' % (runs, name), encoding='utf-8', newline='') as f:
        rows = list(csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE))
    found = records('%s/%s.out' % (runs, name))
    families = defaultdict(list)
    for r in rows:
        if r['class'] == 'WRONG':
            entry = truth[r['layout']]
            r['counts'] = counts_only(entry, found.get(entry['path']))
        families[r['family']].append(r)
    print(line(name, rows, truth))
    for family, members in families.items():
        print(line('  ' + family, members, truth))
        bad = [r for r in members if r['class'] in ('WRONG', 'NO_OUTPUT') and not r.get('counts')]
        if bad:
            wrong.write('== %s / %s: %d\n' % (name, family, len(bad)))
            for r in bad:
                note = r.get('note', '')
                wrong.write('%s\t%s\t%s%s\n    detail: %s\n    message: %s\n' % (
                    r['layout'], r['class'], 'success ' if r['success_with_wrong'] else '', note, r['detail'], r['message']))
    totals += rows
    total_truth.update(truth)
print(line('all sets', totals, total_truth))
EOF
echo "records, classes and WRONG workbooks in $runs" >&2
