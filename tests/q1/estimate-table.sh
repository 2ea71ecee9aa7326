#!/usr/bin/env bash
# The command line's estimates of Quake 1's tree against what the compiler builds, on a
# table of terrains: each row's level is written once (held to version 29's limits, whose
# estimates --summary prints), compiled as BSP2 (the same counts, without the limits) and
# every estimated lump read back with bspinfo. An estimate below the compiled count lets a
# level past the limit; one far above it refuses levels that compile and makes --fit
# simplify too much. Prints the table; exit 1 if a count leaves its band, 77 skipped.
#
#   estimate-table.sh --cli CLI --make MAKE_HEIGHTFIELD --wad-maker MAKE_WAD --build ERICW_BUILD
#                     --work DIR
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
DEM="$ROOT/tests/data/dem-jacksboro-256.tga"
cli="" make="" wad_maker="" build="" work=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --cli) cli=$2 ;; --make) make=$2 ;; --wad-maker) wad_maker=$2 ;; --build) build=$2 ;;
    --work) work=$2 ;; *) echo "estimate-table: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
if [[ ! -x "$build/bin/qbsp/qbsp" ]]; then
  [[ "${CI:-}" == true ]] && { echo "estimate-table: no compiler in $build" >&2; exit 1; }
  echo "estimate-table: skipped: no compiler in $build"; exit 77
fi

# The most an estimate may stand above the compiled count, by lump (bspinfo's names); a
# count below FLOOR is held to FLOOR (so small a lump is far from any limit).
declare -A BAND=([faces]=1.6 [vertexes]=1.8 [nodes]=1.7 [leafs]=1.7 [marksurfaces]=1.6
                 [clipnodes]=2.9)
declare -A FLOOR=([faces]=1000 [vertexes]=1000 [nodes]=1000 [leafs]=1000 [marksurfaces]=1000
                  [clipnodes]=2000)
# The summary's names of the same lumps.
declare -A SAID=([faces]=faces [vertexes]=vertices [nodes]=nodes [leafs]=leafs
                 [marksurfaces]=marksurfaces [clipnodes]=clipnodes)

# NAME IMAGE OPTIONS...: IMAGE is the elevation sample or make-heightfield's PATTERN:W:H[:SEED].
ROWS=(
  "noise-32 noise:33:33:7 --fields-x 32 --fields-y 32 --z-low 0 --z-high 512"
  "hills-32 hills:33:33 --fields-x 32 --fields-y 32 --z-low 0 --z-high 512"
  "ridges-32 pyramid:33:33 --fields-x 32 --fields-y 32 --z-low 0 --z-high 512"
  "ridges-64-e4 pyramid:65:65 --fields-x 64 --fields-y 64 --z-low 0 --z-high 512 --max-error 4"
  "cliffs-32 step-x:33:33 --fields-x 32 --fields-y 32 --z-low 0 --z-high 512 --no-interpolate"
  "flat-16 flat:17:17:77 --fields-x 16 --fields-y 16"
  "dem-32-1024 dem --fields-x 32 --fields-y 32 --z-low 0 --z-high 1024"
  "dem-64-1024-e8 dem --fields-x 64 --fields-y 64 --z-low 0 --z-high 1024 --max-error 8"
  "dem-64-3000-e32 dem --fields-x 64 --fields-y 64 --z-low 0 --z-high 3000 --max-error 32"
  "dem-128-1024-fit dem --fields-x 128 --fields-y 128 --units-x 48 --units-y 48 --z-low 0 --z-high 1024 --fit"
  "noise-64-e64 noise:65:65:7 --fields-x 64 --fields-y 64 --z-low 0 --z-high 512 --max-error 64"
  "dem-256-1024-e64 dem --fields-x 256 --fields-y 256 --units-x 32 --units-y 32 --z-low 0 --z-high 1024 --max-error 64"
)

mkdir -p "$work"
"$wad_maker" "$work/textures.wad" wgrass1_1=green rock5_2=rock ground1_6=brown sky1 skip >/dev/null
failed=0
printf '%-18s %-13s %10s %10s %7s\n' row count estimate compiled ratio
for row in "${ROWS[@]}"; do
  read -r name image options <<<"$row"
  if [[ "$image" == dem ]]; then
    picture=$DEM
  else
    IFS=: read -r pattern w h seed <<<"$image"
    picture="$work/$name.tga"
    "$make" "$pattern" "$w" "$h" "$picture" ${seed:+"$seed"} >/dev/null
  fi
  # shellcheck disable=SC2086
  "$cli" "$picture" --game quake1 --game-ready --wad "$work/textures.wad" $options \
    -o "$work/$name.map" --summary >"$work/$name.summary" 2>"$work/$name.err" ||
    { echo "$name: the command line failed: $(cat "$work/$name.err")"; failed=1; continue; }
  verdict=""
  for attempt in 1 2; do  # qbsp may crash on a loaded machine: once more
    verdict=$(bash "$build/tools/compile-check.sh" "$work/$name.map" --bsp2 --keep "$work/$name" \
              --build "$build/bin" | tail -n 1 || true)
    [[ "$verdict" == *"exited with status 139"* && $attempt -eq 1 ]] || break
  done
  [[ "$verdict" == compiled:* ]] || { echo "$name: $verdict"; failed=1; continue; }
  info=$("$build/bin/bspinfo/bspinfo" "$work/$name/check.bsp" 2>&1)
  for lump in faces vertexes nodes leafs marksurfaces clipnodes; do
    compiled=$(awk -v k="$lump" '$2 == k { print $1; exit }' <<<"$info")
    estimate=$(grep -o "${SAID[$lump]} about [0-9,]*" "$work/$name.summary" | head -n 1 |
               sed 's/.* about //; s/,//g')
    if [[ -z "$compiled" || -z "$estimate" ]]; then
      echo "$name: no $lump (compiled '${compiled}', estimated '${estimate}')"; failed=1; continue
    fi
    verdict=$(awk -v e="$estimate" -v c="$compiled" -v b="${BAND[$lump]}" -v f="${FLOOR[$lump]}" \
      'BEGIN { held = c > f ? c : f; fits = e >= c && e <= b * held
               printf "%7.2f %s", e / (c > 0 ? c : 1), fits ? "ok" : "OUT" }')
    printf '%-18s %-13s %10s %10s %s\n' "$name" "$lump" "$estimate" "$compiled" "$verdict"
    [[ "$verdict" == *OUT ]] && failed=1
  done
  rm -rf "${work:?}/$name"
done
exit $failed
