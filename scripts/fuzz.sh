#!/usr/bin/env bash
# Builds one libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs it for a number of seconds on a corpus kept in build-fuzz/TARGET/corpus, seeded from the
# test files. Crashes, leaks and hangs land in build-fuzz/TARGET/artifacts.
#
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#   FUZZ_JOBS=4 scripts/fuzz.sh xls_reader 1200      # four processes at once
#
# The targets are fuzz/TARGET_fuzz.cpp, built by fuzz/CMakeLists.txt on the product's libraries;
# only their seed files are named here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$root/../shared/fixtures
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]}
seconds=${2:-60}
shift $(($# >= 2 ? 2 : 1))

shopt -s nullglob
case "$target" in
  xls_reader) seeds=("$fixtures"/*.xls "$root"/tests/database/xls/*.xls) ;;
  mdb_header) seeds=("$fixtures"/*.mdb) ;;
  *)
    echo "unknown fuzz target '$target' (known: xls_reader, mdb_header)" >&2
    exit 2
    ;;
esac

build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS=-O1 -DTAVROSIN_SANITIZE=ON -DTAVROSIN_FUZZ=ON -DTAVROSIN_TESTS=OFF >/dev/null
cmake --build "$build" --target "${target}_fuzz" --parallel "$(nproc)"

out=$build/$target
mkdir -p "$out/corpus" "$out/artifacts"
# Seeds over 256 KB would slow every run down more than they teach the fuzzer.
for seed in "${seeds[@]}"; do
  if [[ $(stat -c %s "$seed") -le 262144 ]]; then
    cp -n "$seed" "$out/corpus/" || true
  fi
done

options=(-max_total_time="$seconds" -timeout=30 -artifact_prefix="$out/artifacts/")
if [[ ${FUZZ_JOBS:-1} -gt 1 ]]; then
  options+=(-fork="$FUZZ_JOBS")
fi
cd "$out"
exec "./${target}_fuzz" "${options[@]}" "$@" corpus
