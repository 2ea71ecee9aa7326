#!/usr/bin/env bash
# How long the compiler's light stage takes, and how well it lights, for each light setup
# of a sealed level: the point-light lattice the command line writes today, a sun over a sky
# hull, a sky that emits, a lattice that does not saturate. Each case is written with the
# command line, rewritten by bench/light/map_variant.py, compiled with bsp, vis and rad
# (one stage at a time, rad on one thread), and printed as a table row:
#   | level | setup | mean | dark | saturated | dark in the open | rad s | patches | light data | lights |
#
# Usage: bench/measure-light.sh BUILD_DIR WORK_DIR [small|large|all] [JOBS]
#   small  the sample at 10 x 10 and 40 x 40, noise at 20 x 20 and 46 x 46 (minutes)
#   large  the sample at 80 x 80 and 128 x 128 cells of 48 units (hours: the sun's cost grows
#          with the terrain's lightmap samples times the sky's patches)
#   JOBS   cases compiled at once (1; the machine is shared)
# rad runs with the light recipe unless RAD_ARGS says otherwise (bench/light/measure-case.sh).
# The compiler is found as for tools/measure-fit.sh (COMPILE_CHECK overrides).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
build=$1 work=$2 which=${3:-small} jobs=${4:-1}
case_script="$root/bench/light/measure-case.sh"

sun="--lamps none --sun 60 35 --sun-light 200 --sun-ambient 35 --sun-color '1 1 1'"
lamps="--lamps 450:160:256"
sample80="IMAGE --fields-x 80 --fields-y 80 --units-x 48 --units-y 48 --z-low 0 --z-high 512"
sample128="IMAGE --fields-x 128 --fields-y 128 --units-x 48 --units-y 48 --z-low 0 --z-high 512"

cases=()
add() { cases+=("$1|$2|$3"); }  # level | command-line arguments | variant arguments
if [[ $which == small || $which == all ]]; then
  for level in "sample10|IMAGE" "sample40|IMAGE --fields-x 40 --fields-y 40" \
               "noise20|noise:64:64:7 --fields-x 20 --fields-y 20" \
               "noise46|noise:64:64:7 --fields-x 46 --fields-y 46"; do
    name=${level%%|*} args=${level#*|}
    add "$name" "$args" ""
    add "$name" "$args" "$lamps"
    add "$name" "$args" "$sun"
  done
  add sample10 IMAGE "--lamps none --sky-light 150"
  add sample10 IMAGE "--lamps none --sky top $sun"
  add sample40 "IMAGE --fields-x 40 --fields-y 40" "--lamps none --sky top $sun"
fi
if [[ $which == large || $which == all ]]; then
  # --fit's own choice at 80 x 80 (1.5) is refused by the bsp stage (MAX_MAP_LEAFBRUSHES)
  add sample80fit "$sample80 --fit" ""
  add sample80e2 "$sample80 --max-error 2" ""
  add sample80e2 "$sample80 --max-error 2" "$lamps"
  add sample80e2 "$sample80 --max-error 2" "--lamps none --sky top $sun"
  add sample80e2 "$sample80 --max-error 2" "$sun"
  # --fit's choice at 128 x 128 (1.5) holds more lightmap data than the light stage takes,
  # which it says only at its very end; 5 is what --fit would choose with light data in its
  # limits (bench/light/estimate.py)
  add sample128fit "$sample128 --fit" ""
  add sample128e5 "$sample128 --max-error 5" ""
  add sample128e5 "$sample128 --max-error 5" "$lamps"
  add sample128e5 "$sample128 --max-error 5" "$sun"
fi

echo "| level | setup | mean | dark | saturated | dark in the open | rad s | patches | light data | lights |"
echo "|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${cases[@]}" |
  xargs -d '\n' -P "$jobs" -I{} bash -c 'IFS="|" read -r level args variant <<<"$1"
    bash "$2" "$3" "$4" "$level" "$args" "$variant" 7200' _ {} "$case_script" "$build" "$work"
