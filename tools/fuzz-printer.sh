#!/bin/sh
# Builds the libFuzzer target for the printer's byte-stream interpreter with
# clang (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it for a
# time.
#
#   tools/fuzz-printer.sh [SECONDS] [BUILD_DIR]
#
# SECONDS defaults to 60, BUILD_DIR to build-fuzz in the source tree.  The
# corpus grows in BUILD_DIR/corpus-printer (seeded from fuzz/corpus/printer);
# a crashing input is left in BUILD_DIR/artifacts-printer and the script
# fails.  The exit status is 0 when the time ran out without a finding.
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build-fuzz}

command -v clang++ >/dev/null 2>&1 || {
  echo "fuzz-printer: clang++ is missing; install it with: apt-get install clang libclang-rt-dev" >&2
  exit 2
}
mkdir -p "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUB_FUZZ=ON -DZUB_WINDOW=OFF \
  -DZUB_SKIP="gapz;launcher;report;assets;tools;bench;tests" >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 2
}
cmake --build "$build" --target printer_fuzz

mkdir -p "$build/corpus-printer" "$build/artifacts-printer"
cp -n "$here"/fuzz/corpus/printer/* "$build/corpus-printer/" 2>/dev/null || true
# ZUB_FUZZ_JOBS=N runs N fuzzing processes side by side.
jobs=${ZUB_FUZZ_JOBS:-1}
fork=
[ "$jobs" -gt 1 ] && fork="-fork=$jobs"
exec "$build/platform/printer/printer_fuzz" "$build/corpus-printer" $fork \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts-printer/" -print_final_stats=1
