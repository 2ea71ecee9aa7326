#!/usr/bin/env bash
# Counts what the real compiler makes of each mesher's maps: for every terrain, method,
# error and bottom style given, writes a sealed detail map with mesh-map and runs
# compile-check.sh --vis on it. One line per map:
#   TERRAIN METHOD E BOTTOM triangles T | compiled: N brushes, M brush sides, P planes, ...
# Usage: measure-meshes.sh BUILD_DIR OUT_DIR "METHODS" "ERRORS" "BOTTOMS" [TERRAINS...]
#   TERRAIN: smooth (the sample, heights 0..512) or steep (the sample, -100..900)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd -P)
root=$(dirname "$here")
build=$1 out=$2 methods=$3 errors=$4 bottoms=$5
shift 5
terrains=${*:-smooth steep}
# The compiler sits beside the repository (../shared), or beside the worktrees' folder.
check=${COMPILE_CHECK:-}
for candidate in "$root/../shared/q2tools/compile-check.sh" "$root/../../shared/q2tools/compile-check.sh"; do
  [[ -n "$check" ]] || { [[ -f "$candidate" ]] && check=$candidate; }
done
[[ -n "$check" ]] || { echo "no compile-check.sh found; set COMPILE_CHECK" >&2; exit 2; }
mkdir -p "$out"

one() {
  local terrain=$1 method=$2 error=$3 bottom=$4 range
  case $terrain in
    smooth) range="--z-low 0 --z-high 512" ;;
    steep) range="--z-low -100 --z-high 900" ;;
  esac
  local map="$out/$terrain-$method-$error-$bottom.map"
  local made
  made=$("$build/tools/mesh-map" "$root/examples/sample.tga" "$map" "$method" "$error" \
         $range --bottom "$bottom") || { echo "$terrain $method $error $bottom mesh-map failed"; return; }
  local verdict
  verdict=$(bash "$check" "$map" --vis --timeout 120 2>&1 | tail -n 1) || true
  # Past the standard limits the counts still matter: count them with raised limits.
  if [[ $verdict == refused:*MAX_MAP* ]]; then
    verdict="$verdict; with -qbsp: $(bash "$check" "$map" --bsp-args -qbsp --timeout 120 2>&1 | tail -n 1)"
  fi
  echo "$terrain $method $error $bottom ${made##* triangles } | $verdict"
}
export -f one
export build out root check
for t in $terrains; do for m in $methods; do for e in $errors; do for b in $bottoms; do
  echo "$t $m $e $b"
done; done; done; done | xargs -P 8 -n 4 bash -c 'one "$@"' _ | sort -k1,1 -k2,2 -k3,3n -k4,4
