#!/usr/bin/env bash
# The smallest error, in steps of 0.5 units, at which a mesher's sealed detail map fits
# the compiler's standard limits (brushes, brush sides, planes), as the compiler decides.
# Usage: measure-fit.sh BUILD_DIR OUT_DIR TERRAIN METHOD BOTTOM [LARGEST]
#   TERRAIN smooth|steep, METHOD simplify|rtin|greedy, BOTTOM floor|parallel
# Prints: TERRAIN METHOD BOTTOM fits at E=... (T triangles) | compiled: ...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
build=$1 out=$2 terrain=$3 method=$4 bottom=$5 largest=${6:-30}
# The compiler sits beside the repository (../shared), or beside the worktrees' folder.
check=${COMPILE_CHECK:-}
for candidate in "$root/../shared/q2tools/compile-check.sh" "$root/../../shared/q2tools/compile-check.sh"; do
  [[ -n "$check" ]] || { [[ -f "$candidate" ]] && check=$candidate; }
done
[[ -n "$check" ]] || { echo "no compile-check.sh found; set COMPILE_CHECK" >&2; exit 2; }
case $terrain in
  smooth) range="--z-low 0 --z-high 512" ;;
  steep) range="--z-low -100 --z-high 900" ;;
  *) echo "unknown terrain $terrain" >&2; exit 2 ;;
esac
mkdir -p "$out"
map="$out/fit-$terrain-$method-$bottom.map"
for tenths in $(seq 5 5 $((largest * 10))); do
  e=$(printf '%d.%d' $((tenths / 10)) $((tenths % 10)))
  made=$("$build/tools/mesh-map" "$root/examples/sample.tga" "$map" "$method" "$e" $range --bottom "$bottom")
  if verdict=$(bash "$check" "$map" --timeout 120 2>&1 | tail -n 1) && [[ $verdict == compiled:* ]]; then
    echo "$terrain $method $bottom fits at E=$e (${made##* triangles } triangles) | $verdict"
    exit 0
  fi
done
echo "$terrain $method $bottom does not fit up to E=$largest"
