#!/usr/bin/env bash
# Sets up and runs every test: one build under AddressSanitizer and UndefinedBehaviorSanitizer that runs the
# test suite and compiles the benchmarks (on four cores or more), then the fuzz targets,
# built with the libraries they call instrumented too, each run for a short bounded time over its corpus.
# Every sanitizer report fails the run. A PostgreSQL server of its own runs on a loopback port for the
# database tests and is stopped at the end. Compilations go through ccache; the cache lives in the user's
# cache folder and is keyed relative to this tree, so that a fresh clone in another folder hits it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan-suppressions.txt:print_suppressions=0"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=1
# A fresh clone has fresh modification times: they must not count. A compilation on a precompiled header is
# cached only when the header's definitions and time macros do not count either.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# No debug information (a sanitizer's stack trace names the functions from the symbol table; rebuild with
# -g for file and line), asserts kept, and the LLVM linker, which links the large test executables several
# times faster.
common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g0"
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)

if [ -f scripts/postgres.sh ]; then
  # shellcheck source=/dev/null
  source scripts/postgres.sh
  vr_pg_start
  trap vr_pg_stop EXIT
fi

# The benchmarks are compiled too (so that they cannot rot; they are not run) where there are four cores or more:
# on a smaller machine they would take the test command past its time.
benchmarks=OFF
[ "$jobs" -ge 4 ] && benchmarks=ON
echo "== build (address and undefined-behaviour sanitizers, tests$([ "$benchmarks" = ON ] && echo " and benchmarks"))"
cmake -S . -B build-ci "${common[@]}" -DVR_SANITIZE=ON -DVR_TESTS=ON -DVR_BENCHMARKS="$benchmarks" -DVR_UNITY=ON \
  -DVR_UNITY_BATCH=0 -DVR_TEST_QUICK_COMPILE=ON -DVR_PCH=ON >/dev/null
cmake --build build-ci -j "$jobs"
echo "== tests under sanitizers, in a locale whose decimal mark is a comma"
# Twice as many tests as cores: the script and database tests spend much of their time waiting on servers.
# The program reads and writes numbers the C locale's way in every locale: the suite runs as a person in
# Germany runs it (setup-deps.sh makes the locale), so that a number that follows the locale shows.
LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 ctest --test-dir build-ci -j "$((jobs * 2))" --timeout 900

if [ -d fuzz ] && compgen -G "fuzz/*/CMakeLists.txt" >/dev/null; then
  echo "== fuzz targets (bounded runs)"
  cmake -S . -B build-fuzz "${common[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DVR_FUZZ=ON -DVR_TESTS=OFF -DVR_BENCHMARKS=OFF -DVR_UNITY=ON -DVR_UNITY_BATCH=0 >/dev/null
  cmake --build build-fuzz -j "$jobs" --target vr_fuzz_all
  seconds=${VR_FUZZ_SECONDS:-10}
  logs=$(mktemp -d)
  # A failing input is kept here, and its path printed with the report.
  mkdir -p build-fuzz/artifacts
  # One run per core at a time; each line of fuzzers.txt is "executable|dictionary|maximum input length".
  run_one() {
    local fuzzer=$1 dict=$2 max_len=$3 name work
    name=$(basename "$fuzzer")
    work=$(mktemp -d)
    [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
    local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0
                -artifact_prefix="$root/build-fuzz/artifacts/")
    [ -n "$dict" ] && args+=(-dict="$dict")
    [ -n "$max_len" ] && args+=(-max_len="$max_len")
    echo "-- $name (${seconds}s${dict:+, dictionary}${max_len:+, inputs up to $max_len bytes})"
    "$fuzzer" "${args[@]}" "$work" >"$logs/$name.log" 2>&1 || touch "$logs/$name.failed"
    rm -rf "$work"
  }
  while IFS='|' read -r fuzzer dict max_len; do
    [ -n "$fuzzer" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$fuzzer" "$dict" "$max_len" &
  done < build-fuzz/fuzzers.txt
  wait
  failed=0
  for marker in "$logs"/*.failed; do
    [ -e "$marker" ] || continue
    name=$(basename "$marker" .failed)
    tail -50 "$logs/$name.log"
    echo "fuzz target $name failed"
    failed=1
  done
  rm -rf "$logs"
  [ "$failed" -eq 0 ] || exit 1
fi
echo "== all tests passed"
