# The common part of the fuzzing scripts (tools/fuzz-*.sh), sourced by them
# after they have set:
#   name     the script's name, for messages
#   target   the libFuzzer target to build, and binary its path in the build
#   corpus   the corpus folder in the build, and artifacts the folder for
#            crashing inputs
#   "$@"     the files that start the corpus
#   max_len  the longest input tried
#   seconds, build, here   from the script's arguments
# Builds the target with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs it for the time; a crashing input is left in the artifacts folder
# and the run fails.  The exit status is 0 when the time ran out without a
# finding.  The build leaves out the parts no fuzz target needs, the same for
# every target, so that the scripts share a build folder without configuring
# it again; it runs as many compiler jobs as the machine has cores, or
# CMAKE_BUILD_PARALLEL_LEVEL of them when that is set.

command -v clang++ >/dev/null 2>&1 || {
  echo "$name: clang++ is missing; install it with: apt-get install clang libclang-rt-dev" >&2
  exit 2
}
mkdir -p "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUB_FUZZ=ON -DZUB_WINDOW=OFF -DBUILD_TESTING=OFF -DZUB_BENCH=OFF \
  -DZUB_SKIP="runtime;gapz;launcher;assets;tools;bench;tests" >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 2
}
cmake --build "$build" --target "$target" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

mkdir -p "$build/$corpus" "$build/$artifacts"
for seed in "$@"; do
  if [ -f "$seed" ]; then cp -n "$seed" "$build/$corpus/" 2>/dev/null || true; fi
done
# ZUB_FUZZ_JOBS=N runs N fuzzing processes side by side.
jobs=${ZUB_FUZZ_JOBS:-1}
fork=
[ "$jobs" -gt 1 ] && fork="-fork=$jobs"
exec "$build/$binary" "$build/$corpus" $fork \
  -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/$artifacts/" -print_final_stats=1
