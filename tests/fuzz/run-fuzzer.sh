#!/usr/bin/env bash
# run-fuzzer.sh BUILD_DIR [RUNS]
# Fuzzes the heightfield readers (Targa, PNG, RAW), samplers and map writer for RUNS
# inputs (20000 by default), starting from the committed seeds, then the reader of
# compiled levels for a quarter as many, from two small compiled levels (Quake 2 and Quake 1, made by
# the compilers from the ramp). New inputs go to BUILD_DIR's own corpus folders; a crash
# leaves its input there as crash-* and ends non-zero.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [RUNS]" >&2
  exit 2
fi
HERE=$(cd "$(dirname "$0")" && pwd)
if ! BUILD=$(cd "$1" 2>/dev/null && pwd); then
  echo "$0: no build folder $1" >&2
  exit 2
fi
FUZZER="$BUILD/tests/fuzz/HeightfieldFuzz"
RUNS="${2:-20000}"
if [ ! -x "$FUZZER" ]; then
  echo "$0: $FUZZER not found; configure with CC=clang CXX=clang++ -DMORVANE_FUZZ=ON" >&2
  exit 2
fi

WORK="$BUILD/tests/fuzz/corpus"
mkdir -p "$WORK" "$WORK-compiled"
cd "$WORK/.."
# Inputs up to just past the loader's 262,144-byte read, so that long files are tried.
"$FUZZER" -runs="$RUNS" -max_len=262200 -print_final_stats=1 "$WORK" "$HERE/seeds"
# A quarter as many: each input is a whole level, whose faces are cut into patches.
"$BUILD/tests/fuzz/CompiledLevelFuzz" -runs="$((RUNS / 4))" -max_len=65536 -print_final_stats=1 \
  "$WORK-compiled" "$HERE/compiled-seeds"
