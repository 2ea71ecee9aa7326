#!/usr/bin/env bash
# Judges maps with a real Quake 1 map compiler (the ericw-tools folder's build.sh and
# compile-check.sh), for the CTest label q1.
#
#   q1-check.sh build TOOLS BUILD
#       builds the compiler from a copy of TOOLS into BUILD (see build_compiler)
#   q1-check.sh case TOOLS BUILD WORK CLI EXPECT [OPTIONS] -- CLI-ARGUMENTS...
#       writes WORK/case.map with the command line CLI and CLI-ARGUMENTS (-o is added),
#       compiles it and compares the verdict with EXPECT:
#         compiled      it compiles
#         refused:TEXT  it is refused, the verdict's first line containing TEXT
#       OPTIONS: --vis, --light, --bsp2 (compiler stages and format); --lit (also --light:
#       the upward faces lit within Quake 1's band, see check_light); --wad MAKE-WAD
#       NAMES (WORK/textures.wad of flat textures under NAMES, "name=colour ..." for
#       make-wad, given to the command line's --wad; the compiler must then report no
#       missing texture); --count LUMP>N or LUMP<N (bspinfo's count of that lump, e.g.
#       marksurfaces>65535); --valve220-same (the map in the Valve 220 format too, whose
#       level must place every face's texture as the standard format's does, read back with
#       tools/bsp-texinfo.py); --faces (every face on its own plane, see check_faces);
#       --warned TEXT (the command line warned of TEXT, and with
#       --strict it refuses the map and writes nothing);
#       --wad-form backslashes|folder-backslashes|length=N (the WAD's path given to the
#       command line with its slashes as backslashes, its folder so with a last backslash,
#       or the path padded with ./ to N characters); --force-key KEY VALUE
#       (the world's KEY set to VALUE as given, after the command line wrote the map: a
#       value it would never write, to show the compiler breaking on it); --force-wad FORM
#       (the command line given the WAD's path as it is, the map's "wad" then set to the
#       path in that form, as given); --core-agrees (the command
#       line's own verdict is the compiler's: --strict writes the map it compiles, and
#       refuses, with a warning, the map it refuses);
#       --timeout S (each stage, 60 by default); --image PATTERN WIDTH HEIGHT [SEED] with
#       --make MAKE (WORK/image.tga from make-heightfield; the word IMAGE among the
#       CLI-ARGUMENTS stands for it).
#
# Exit status 0 as expected, 1 not (or the map was not written), 77 skipped: no compiler
# in TOOLS, which under CI=true is a failure instead.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
LIGHT_READERS="$(cd "$HERE/../../bench/light" && pwd)"

fail() { echo "q1-check: $*" >&2; exit 1; }
# shellcheck source=../support/strict-verdict.sh
source "$HERE/../support/strict-verdict.sh"

need_tools() {
  local tools=$1
  if [[ -f "$tools/build.sh" && -f "$tools/compile-check.sh" ]]; then return 0; fi
  if [[ "${CI:-}" == true ]]; then
    fail "no Quake 1 compiler in $tools (build.sh, compile-check.sh): required under CI=true"
  fi
  echo "q1-check: skipped: no Quake 1 compiler in $tools (set MORVANE_ERICW_TOOLS_DIR to its folder)"
  exit 77
}

# The compiler is built from a copy, BUILD/tools, with one line of its light stage mended
# where it still needs it: the light stage traces rays of mask 0, and Debian's embree is
# built with ray masks, so no ray met any face (no shadows, and no sunlight, which must
# reach a sky face). The copy's build.sh puts the programs in BUILD/bin.
build_compiler() {
  local tools=$1 dir=$2
  need_tools "$tools"
  rm -rf "$dir/tools"
  mkdir -p "$dir"
  cp -R "$tools" "$dir/tools"
  chmod -R u+w "$dir/tools"
  local trace="$dir/tools/src/light/trace_embree.cc"
  if grep -q 'ray.ray.mask = 0;' "$trace" 2>/dev/null; then
    sed -i 's/ray\.ray\.mask = 0;/ray.ray.mask = 0xFFFFFFFFu;/' "$trace"
    echo "q1-check: the copy's light stage traces rays of every mask (Debian's embree has ray masks)"
  fi
  bash "$dir/tools/build.sh" "$dir/bin" >/dev/null ||
    fail "building the compiler with $dir/tools/build.sh failed"
  echo "q1-check: compiler built in $dir/bin"
}

# Quake 1 engines show a texture at its own brightness where the lightmap holds about 128
# and brighten it up to twice above that (GL engines stop there): the terrain's tops should
# have a mean of 60 to 150, at most 2% below 16 and at most 5% at 250 or more.
check_light() {
  local bsp=$1 light share saturated mean
  light=$(python3 "$HERE/q1-light.py" "$bsp") || fail "q1-light.py found no light: $light"
  echo "light: $light"
  share=$(sed -n 's/.* \([0-9.]*\)% dark.*/\1/p' <<<"$light")
  saturated=$(sed -n 's/.* \([0-9.]*\)% saturated.*/\1/p' <<<"$light")
  mean=$(sed -n 's/.*mean \([0-9]*\) of 255.*/\1/p' <<<"$light")
  awk -v d="$share" -v s="$saturated" -v m="$mean" \
    'BEGIN { exit !(d != "" && d <= 2 && s <= 5 && m >= 60 && m <= 150) }' ||
    fail "the upward faces are not lit within a mean of 60 to 150, 2% dark and 5% at 250 or more"
}

# The light stage lights a face on its plane: a face with a vertex off it is lit elsewhere.
check_faces() {
  local bsp=$1 faces
  faces=$(python3 "$HERE/q1-light.py" "$bsp" --faces | tail -n 1 || true)
  echo "faces: $faces"
  [[ "$faces" == "faces off their plane: 0 of "* ]] || fail "a face lies off its own plane"
}

# The terrain's facets blend in the light: across the folds of its slopes the light steps
# by a median of at most 1 and a 90th percentile of at most 4 of 255 (unsmoothed, a
# simplified hill's steps are 2 and 8).
check_smooth() {
  local bsp=$1 steps median high
  steps=$(python3 "$LIGHT_READERS/facet_steps.py" "$bsp") || fail "facet_steps.py: $steps"
  echo "$steps"
  median=$(sed -n 's/.*median \([0-9.]*\),.*/\1/p' <<<"$steps")
  high=$(sed -n 's/.*percentile \([0-9.]*\) over.*/\1/p' <<<"$steps")
  awk -v m="$median" -v h="$high" 'BEGIN { exit !(m != "" && m <= 1 && h <= 4) }' ||
    fail "the light steps at the terrain's folds: the facets show"
}

# bspinfo's count of LUMP against LUMP>N or LUMP<N.
check_count() {
  local bsp=$1 bin=$2 condition=$3 lump limit count op
  if [[ "$condition" == *">"* ]]; then op=">"; else op="<"; fi
  lump=${condition%%[<>]*}
  limit=${condition#*[<>]}
  count=$("$bin/bspinfo/bspinfo" "$bsp" 2>&1 | awk -v k="$lump" '$2 == k { print $1; exit }')
  [[ -n "$count" ]] || fail "bspinfo gave no count of $lump"
  echo "count: $count $lump"
  awk -v c="$count" -v l="$limit" -v op="$op" 'BEGIN { exit !(op == ">" ? c > l : c < l) }' ||
    fail "expected $condition, the level has $count $lump"
}

# The tests' WAD path in the form asked for: backslashes for slashes, or padded to N.
formed_path() {
  local form=$1 path=$2
  case "$form" in
    "") echo "$path" ;;
    backslashes) echo "${path//\//\\}" ;;
    folder-backslashes) local dir; dir=$(dirname "$path"); echo "${dir//\//\\}\\" ;;
    length=*)
      # dir/./././name, an odd length's extra slash as dir//./name
      local dir name pad="" need
      dir=$(dirname "$path"); name=$(basename "$path")
      need=$(( ${form#length=} - ${#dir} - 1 - ${#name} ))
      (( need >= 0 )) || fail "--wad-form $form: the path itself is longer"
      (( need % 2 == 1 )) && pad="/"
      while (( ${#pad} < need )); do pad+="./"; done
      echo "$dir/$pad$name" ;;
    *) fail "unknown --wad-form $form" ;;
  esac
}

# Sets the world's KEY to VALUE (both as given, no escapes) in MAP, in place of its own.
force_key() {
  local map=$1
  KEY=$2 VALUE=$3 awk '
    BEGIN { key = "\"" ENVIRON["KEY"] "\" "; line = key "\"" ENVIRON["VALUE"] "\"\r" }
    index($0, key) == 1 { next }
    /^"classname" "worldspawn"/ { print; print line; next }
    { print }' "$map" > "$map.forced" && mv "$map.forced" "$map"
}

# compile_map BUILD_DIR MAP [compile-check.sh options...]: compile-check.sh's verdict line.
# qbsp runs its stages on threads and, on a loaded machine, has crashed once in several
# hundred compiles of a map it compiles every other time (status 139 in CSGFaces): a crash
# is compiled once more, and said so; a second crash is the verdict.
compile_map() {
  local build_dir=$1 map=$2
  shift 2
  local verdict attempt
  for attempt in 1 2; do
    verdict=$(bash "$build_dir/tools/compile-check.sh" "$map" --build "$build_dir/bin" "$@" |
              tail -n 1 || true)
    [[ "$verdict" == *"exited with status 139"* && $attempt -eq 1 ]] || break
    echo "the compiler crashed ($verdict); compiling once more" >&2
  done
  echo "$verdict"
}

# The same map in the Valve 220 format compiles to the same texture placement.
check_valve220() {
  local work=$1 build_dir=$2 timeout=$3 cli=$4
  shift 4
  "$cli" "$@" --map-format valve220 -o "$work/valve220.map" 2>/dev/null ||
    fail "the command line could not write the Valve 220 map"
  local verdict
  verdict=$(compile_map "$build_dir" "$work/valve220.map" --timeout "$timeout" \
            --keep "$work/valve220")
  echo "Valve 220: $verdict"
  [[ "$verdict" == compiled:* ]] || fail "the Valve 220 map did not compile"
  python3 "$HERE/../../tools/bsp-texinfo.py" --same "$work/compiled/check.bsp" \
    "$work/valve220/check.bsp" || fail "the Valve 220 map places textures otherwise"
}

# The command line's verdict against the compiler's (strict-verdict.sh).
check_core_agrees() {
  strict_agrees "$@" || echo "core: refuses"
}

run_case() {
  local tools=$1 build_dir=$2 work=$3 cli=$4 expect=$5
  shift 5
  local stages=() lit=0 image=() make="" timeout=60 wad_maker="" wad_names=""
  local counts=() valve220=0 warned="" wad_form="" forced=() forced_wad="" core=0 faces=0
  local shade=() smooth=0
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    case "$1" in
      --vis) stages+=(--vis) ;;
      --light) stages+=(--light) ;;
      --bsp2) stages+=(--bsp2) ;;
      --lit) stages+=(--light); lit=1 ;;
      --wad) wad_maker=$2; wad_names=$3; shift 2 ;;
      --warned) warned=$2; shift ;;
      --wad-form) wad_form=$2; shift ;;
      --force-key) forced=("$2" "$3"); shift 2 ;;
      --force-wad) forced_wad=$2; shift ;;
      --count) counts+=("$2"); shift ;;
      --valve220-same) valve220=1 ;;
      --core-agrees) core=1 ;;
      --faces) faces=1 ;;
      --shade) shade=("$2" "$3"); shift 2 ;;
      --smooth) smooth=1 ;;
      --timeout) timeout=$2; shift ;;
      --make) make=$2; shift ;;
      --image) image=("$2" "$3" "$4"); shift 3
               if [[ $# -gt 1 && "$2" =~ ^[0-9]+$ ]]; then image+=("$2"); shift; fi ;;
      *) fail "unknown option $1" ;;
    esac
    shift
  done
  [[ $# -gt 0 ]] && shift
  need_tools "$tools"
  rm -rf "$work"
  mkdir -p "$work"
  local args=() arg
  if [[ ${#image[@]} -gt 0 ]]; then
    [[ -x "$make" ]] || fail "--image needs --make with the make-heightfield program"
    "$make" "${image[0]}" "${image[1]}" "${image[2]}" "$work/image.tga" ${image[3]:+"${image[3]}"} ||
      fail "make-heightfield ${image[*]} failed"
  fi
  for arg in "$@"; do args+=("${arg/#IMAGE/$work/image.tga}"); done
  if [[ -n "$wad_maker" ]]; then
    # shellcheck disable=SC2086
    "$wad_maker" "$work/textures.wad" $wad_names || fail "make-wad $wad_names failed"
    args+=(--wad "$(formed_path "$wad_form" "$work/textures.wad")")
  fi
  "$cli" "${args[@]}" -o "$work/case.map" 2>"$work/cli.err" ||
    fail "the command line failed: $cli ${args[*]}: $(cat "$work/cli.err")"
  [[ ${#forced[@]} -eq 2 ]] && force_key "$work/case.map" "${forced[0]}" "${forced[1]}"
  [[ -n "$forced_wad" ]] &&
    force_key "$work/case.map" wad "$(formed_path "$forced_wad" "$work/textures.wad")"
  if [[ -n "$warned" ]]; then
    grep -q -F -- "$warned" "$work/cli.err" || fail "the command line did not warn of \"$warned\""
    if "$cli" "${args[@]}" --strict -o "$work/strict.map" 2>/dev/null || [[ -e "$work/strict.map" ]]; then
      fail "--strict wrote the map the compiler refuses"
    fi
    echo "warned: $(grep -m1 -F -- "$warned" "$work/cli.err")"
  fi

  local verdict
  verdict=$(compile_map "$build_dir" "$work/case.map" --timeout "$timeout" \
            --keep "$work/compiled" --log "$work/compiler.log" ${stages[@]+"${stages[@]}"})
  echo "verdict: $verdict"
  case "$expect" in
    compiled) [[ "$verdict" == compiled:* ]] ||
                fail "expected to compile (log: $work/compiler.log)" ;;
    refused:*)
      # the verdict is the first line naming an error; qbsp names the cause on the next
      [[ "$verdict" == refused:* ]] && tr '\r' '\n' < "$work/compiler.log" |
        grep -q -F -- "${expect#refused:}" ||
        fail "expected to be refused with \"${expect#refused:}\"" ;;
    *) fail "EXPECT is compiled or refused:TEXT, not $expect" ;;
  esac
  [[ $core -eq 1 ]] && check_core_agrees "$work" "$verdict" "$cli" "${args[@]}"
  if [[ -n "$wad_maker" && "$expect" == compiled ]]; then
    local missing
    missing=$(tr '\r' '\n' < "$work/compiler.log" | grep -m1 'Texture .* not found' || true)
    [[ -z "$missing" ]] || fail "the compiler misses a texture: $missing"
  fi
  local bsp="$work/compiled/check.bsp" condition
  for condition in ${counts[@]+"${counts[@]}"}; do check_count "$bsp" "$build_dir/bin" "$condition"; done
  [[ $lit -eq 1 ]] && check_light "$bsp"
  [[ $faces -eq 1 ]] && check_faces "$bsp"
  if [[ $lit -eq 1 && ${#shade[@]} -gt 0 ]]; then
    local ratio
    ratio=$(python3 "$LIGHT_READERS/sun_shade.py" "$bsp" "${shade[@]}") ||
      fail "the ground in shadow is not lit as shade: $ratio"
    echo "$ratio"
  fi
  [[ $lit -eq 1 && $smooth -eq 1 ]] && check_smooth "$bsp"
  [[ $valve220 -eq 1 ]] && check_valve220 "$work" "$build_dir" "$timeout" "$cli" "${args[@]}"
  rm -rf "$work"
}

case "${1:-}" in
  build) [[ $# -eq 3 ]] || fail "usage: q1-check.sh build TOOLS BUILD"; build_compiler "$2" "$3" ;;
  case) [[ $# -ge 6 ]] || fail "usage: q1-check.sh case TOOLS BUILD WORK CLI EXPECT [OPTIONS] -- ARGS"
        shift; run_case "$@" ;;
  *) fail "usage: q1-check.sh build|case ..." ;;
esac
