#!/usr/bin/env bash
# Writes what the command line makes of a table of settings (every game and target, sealed,
# game-ready, Valve 220, simplified, fitted, lamps, refused settings and names, previews,
# --help and usage errors) into OUTDIR: the maps, the pictures and each run's standard
# output and error with its exit code. Two builds' folders compared (diff -r) show whether
# a change kept every output; the folders' own names appear in the texts.
#   tools/output-table.sh path/to/morvane-cli OUTDIR
set -u
cli=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
cd "$(dirname "$0")/.." || exit 1
sample=examples/sample.tga
hills=examples/hills.tga
n=0
run() {
  n=$((n + 1))
  local name
  name=$(printf "%02d" "$n")
  "$cli" "$@" -o "$out/$name.map" --summary >"$out/$name.out" 2>"$out/$name.err"
  echo "rc=$? $*" >>"$out/$name.err"
}
for game in "--game quake2" "--game quake1" "--game quake2 --target q2-extended" \
            "--game quake1 --target q1-bsp2"; do
  # shellcheck disable=SC2086  # the game's options are word-split on purpose
  {
    run $sample $game
    run $sample $game --game-ready
    run $sample $game --game-ready --map-format valve220
    run $sample $game --game-ready --max-error 4
    run $sample $game --seal --fit --fields-x 40 --fields-y 40
    run $sample $game --seal --lamps --center --offset 10 20 30 --steep-texture rock \
        --steep-angle 30 --side-texture side
    run $sample $game --seal --no-sun --sky-light 200 --hull-texture wall --headroom 300
    run $sample $game --game-ready --sun 120 50 --sun-light 170 --sun-ambient 40
    run $hills $game --detail --max-error 2 --fields-x 64 --fields-y 64 --units-z 16 \
        --z-low -128 --z-high 256
    run $sample $game --fields-x 3 --units-x 1073741824
    run $sample $game --strict --fields-x 300 --fields-y 300
    run $sample $game --seal --headroom 70
    run $sample $game --texture "bad name"
    run $sample $game --texture "a/b"
    run $sample $game --fields-x 0 --fields-y -3
  }
done
run $sample --game quake1 --wad 'c:\quake\id1\gfx.wad' --game-ready
run $sample --game-ready --z-low 0 --z-high 6000 --fields-x 40 --fields-y 40
run $sample --game quake1 --wad "$(printf 'x%.0s' {1..600})"
"$cli" $sample --preview "$out/p1.png" --preview-mode mesh --max-error 3 >"$out/p1.out" 2>&1
"$cli" $sample --preview "$out/p2.png" --preview-mode triangle --preview-size 200x100 \
  >"$out/p2.out" 2>&1
"$cli" --help >"$out/help.out" 2>&1
for usage in "--sun-light 3" "--seal --steep-angle 95 --steep-texture r" "--seal --sun 400 10"; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  "$cli" $sample $usage -o /dev/null >"$out/usage-$n.out" 2>&1
  echo "rc=$?" >>"$out/usage-$n.out"
done
