#!/bin/sh
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer and UBSan), writes
# their seeds with the program's own writers (the fuzz_seeds* programs) and runs each for the
# given number of seconds (default 180). Corpora grow in build/fuzz/corpus/<target>; a failing input is kept as
# build/fuzz/crashes/<target>/crash-... and reported at the end.
#   fuzz/run.sh [seconds] [target...]
set -u
cd "$(dirname "$0")/.."
seconds=${1:-180}
[ $# -gt 0 ] && shift
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz --target fuzzers -j3 || exit 1
out=build/fuzz
# The modules share one sanitizer runtime (-shared-libasan) from clang's runtime folder; it must
# come first, before the C++ library that libFuzzer pulls in.
runtime="$(clang -print-runtime-dir)"
LD_LIBRARY_PATH="$runtime${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LD_LIBRARY_PATH
asan="$runtime/libclang_rt.asan-x86_64.so"
rm -rf "$out/seeds"
for seeds in "$out"/fuzz-bin/fuzz_seeds*; do
    "$seeds" "$out/seeds" || exit 1
done
targets=${*:-$(cd "$out/fuzz-bin" && ls fuzz_* | grep -v '^fuzz_seeds')}
failed=""
for target in $targets; do
    name=${target#fuzz_}
    mkdir -p "$out/corpus/$name" "$out/crashes/$name"
    rm -f "$out/crashes/$name"/crash-* "$out/crashes/$name"/timeout-* "$out/crashes/$name"/oom-*
    dict=""
    [ -f "fuzz/$name.dict" ] && dict="-dict=fuzz/$name.dict"
    echo "== $target ($seconds s)"
    # One worker that carries on past a failing input, so one run finds every kind of failure.
    QT_QPA_PLATFORM=offscreen LD_PRELOAD="$asan" "$out/fuzz-bin/$target" -fork=1 -ignore_crashes=1 \
        -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -artifact_prefix="$out/crashes/$name/" $dict "$out/corpus/$name" "$out/seeds/$name" \
        >"$out/crashes/$name/log.txt" 2>&1
    grep -E "^#[0-9]+: cov:" "$out/crashes/$name/log.txt" | tail -1
    found=$(ls "$out/crashes/$name" | grep -cE '^(crash|timeout|oom)-')
    if [ "$found" -gt 0 ]; then
        failed="$failed $target"
        echo "   $found failing inputs; the reasons of the crashes:"
        for input in "$out/crashes/$name"/crash-*; do
            [ -f "$input" ] || continue
            QT_QPA_PLATFORM=offscreen LD_PRELOAD="$asan" "$out/fuzz-bin/$target" "$input" 2>&1 |
                grep -m1 -E "property broken|ERROR: AddressSanitizer|runtime error|ERROR: libFuzzer"
        done | sed -e 's/^==[0-9]*== *//' -e 's/^[^ ]*: runtime error/runtime error/' | sort | uniq -c
    fi
done
[ -z "$failed" ] && echo "All fuzz targets ran clean." && exit 0
echo "Failed:$failed (inputs and logs in $out/crashes/)"
exit 1
