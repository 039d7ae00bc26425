#!/bin/bash
# Runs every fuzz target (or those named) for MINUTES minutes each, one after
# the other, inside a loopback-only network namespace, on the sanitizer build:
#
#   fuzz/run.sh MINUTES [TARGET...]      e.g. fuzz/run.sh 60 parser
#
# Starts from the committed corpus fuzz/corpus/NAME; new inputs and any crash
# go to build-san/fuzzlong/NAME/, and each target's final figures are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES=${1:?usage: fuzz/run.sh MINUTES [TARGET...]}
shift
BUILD=${BUILD_DIR:-build-san}
if [ ! -d "$BUILD" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_SANITIZE=ON \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
for t in "${targets[@]}"; do
    out=$BUILD/fuzzlong/$t
    mkdir -p "$out/new"
    echo "== $t for $MINUTES min"
    unshare -n bash -c 'ip link set lo up; cd "$1"; shift; exec "$@"' -- "$out" \
        env QT_QPA_PLATFORM=offscreen VELMOR_WIFI_HOST=127.0.0.1 VELMOR_WIFI_PORT=9 TMPDIR="$PWD/$out" \
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0 \
        "$PWD/$BUILD/fuzz_$t" -max_total_time=$((MINUTES * 60)) -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$PWD/$out/" "$PWD/$out/new" "$PWD/fuzz/corpus/$t" \
        2>&1 | grep -E '^(#[0-9]+ +DONE|Done|stat::|==[0-9]+==ERROR|SUMMARY)' || true
done
