#!/usr/bin/env bash
# Builds one libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs it for a number of seconds on a corpus kept in build-fuzz/TARGET/corpus, seeded from the
# test files. Crashes, leaks and hangs land in build-fuzz/TARGET/artifacts.
#
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#   FUZZ_JOBS=4 scripts/fuzz.sh xls_reader 1200      # four processes at once
#
# Each target is one case below: its sources, include folders, libraries and seed files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$root/../shared/fixtures
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]}
seconds=${2:-60}
shift $(($# >= 2 ? 2 : 1))

sources=()
includes=()
libraries=()
seeds=()
shopt -s nullglob
case "$target" in
  xls_reader)
    sources=("$root/fuzz/xls_reader_fuzz.cpp" "$root"/src/database/xls/*.cpp
             "$root/src/database/field_value.cpp" "$root/src/platform/regular_file.cpp")
    includes=("-I$root/src")
    seeds=("$fixtures"/*.xls "$root"/tests/database/xls/*.xls)
    ;;
  mdb_header)
    sources=("$root/fuzz/mdb_header_fuzz.cpp" "$root/src/database/mdb/mdb_header.cpp")
    includes=("-I$root/src")
    seeds=("$fixtures"/*.mdb)
    ;;
  *)
    echo "unknown fuzz target '$target' (known: xls_reader, mdb_header)" >&2
    exit 2
    ;;
esac

out=$root/build-fuzz/$target
mkdir -p "$out/corpus" "$out/artifacts"
clang++ -std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
  -fno-sanitize-recover=undefined "${includes[@]}" "${sources[@]}" "${libraries[@]}" \
  -o "$out/$target"

# Seeds over 256 KB would slow every run down more than they teach the fuzzer.
for seed in "${seeds[@]}"; do
  if [[ -f $seed && $(stat -c %s "$seed") -le 262144 ]]; then
    cp -n "$seed" "$out/corpus/" || true
  fi
done

options=(-max_total_time="$seconds" -timeout=30 -artifact_prefix="$out/artifacts/")
if [[ ${FUZZ_JOBS:-1} -gt 1 ]]; then
  options+=(-fork="$FUZZ_JOBS")
fi
cd "$out"
exec "./$target" "${options[@]}" "$@" corpus
