#!/usr/bin/env bash
# Judges maps with a real map compiler, for every game's CTest label. The game comes as
# its row (tests/compilers/CMakeLists.txt, morvane_compiler_game): the options before
# the case's own. Every compiler folder in ../shared has build.sh [BUILD] and
# compile-check.sh MAP [--vis] [--timeout S] [--keep DIR] [--log FILE] [--build DIR] ...,
# which prints one verdict line, "compiled: ..." or "refused: ..."; what a game does
# otherwise is in its file beside this one (quake1.sh, quake2.sh), which may redefine the
# functions under "A game's own" below.
#
#   compile-case.sh build ROW
#       builds the compiler into the row's build folder
#   compile-case.sh case ROW --work WORK --cli CLI --expect EXPECT [OPTIONS] -- CLI-ARGUMENTS...
#       writes WORK/case.map with the command line CLI and CLI-ARGUMENTS (-o and --summary
#       are added), compiles it and compares the verdict with EXPECT:
#         compiled      it compiles
#         compiled:N    it compiles, with N brushes (the verdict's first count)
#         refused:TEXT  it is refused, with TEXT in the verdict's line (or, with
#                       --refusal-in log, anywhere in the compiler's log)
#
# ROW: --game GAME (quake1, quake2: its file GAME.sh), --title TITLE ("Quake 2"),
#   --tools DIR (the compiler's folder), --tools-var NAME (the CMake variable naming it, for
#   the skip), --build DIR (where build.sh builds it), --bsp PATH (the compiled level inside
#   compile-check's --keep folder), --light-script SCRIPT (prints for the upward faces
#   "X% dark ..., Y% saturated ..., mean M of 255", and with --faces "faces off their
#   plane: M of N ..."; a relative name is the compiler folder's own), --dark-in-open
#   SCRIPT (the dark share judged is the one SCRIPT gives as "X% of those in the open",
#   not the light script's), --refusal-in verdict|log, --named-brushes REGEX (how the
#   compiler's log names a brush it refuses, for --core-agrees), --missing-texture REGEX
#   (the log's line for a texture no WAD holds: a compiled map must have none),
#   --buried-script SCRIPT (for --faces none-buried), --slope-script SCRIPT (for --slope),
#   --wad MAKE-WAD NAMES (WORK/textures.wad of flat textures under NAMES, "name=colour ..."
#   for make-wad, given to the command line's --wad), --compile ARG (ARG for
#   compile-check.sh: the stages, --vis, --rad, --light, --bsp2, --bsp-args ARGS, ...).
#
# OPTIONS: --lit (the light stage judged: at most 2% of the upward faces' lightmap samples
#   dark, below 16 of 255; the row's LIT adds the light stage itself), --band LOW HIGH SAT
#   (with --lit: a mean of LOW to HIGH of 255 and at most SAT% saturated, 250 or more),
#   --shade AZIMUTH ELEVATION (with --lit: the ground in a pillar's shadow lit as shade
#   against the sunlit, bench/light/sun_shade.py), --smooth (with --lit: no step in the
#   light at the terrain's folds, bench/light/facet_steps.py), --light-estimate (with
#   --lit: the light stage's own figures within what --summary estimated of them; the
#   game's file says how), --slope FLAT STEEP ANGLE (the upward faces' textures follow
#   their planes), --valve220-same (the map in the Valve 220 format too, compiled with
#   the bsp stage alone, whose level must place every face's texture as the standard
#   format's does, read back with tools/bsp-texinfo.py), --force-key KEY VALUE (the
#   world's KEY set to VALUE as given, after the command line wrote the map: a value it
#   would never write shows the compiler breaking on it), --force-wad FORM (the map's
#   "wad" then set to the WAD's path in that form, as given), --wad-form FORM (the WAD's
#   path given to the command line in that form: backslashes, folder-backslashes (its
#   folder, with a last backslash) or length=N (padded with ./ to N characters)),
#   --warned TEXT (the command line warned of TEXT, and with --strict it refuses the map
#   and writes nothing), --core-agrees (the command line's own verdict is the compiler's:
#   --strict writes the map it takes and refuses the one it refuses, and the brushes a
#   refusal's warning counts are the brushes the compiler's log names), --faces on-plane
#   (the light script finds no face off its own plane) or --faces none-buried (none of
#   those faces on a level or upright plane, the planes of the hull and of the prisms'
#   buried sides), --count NAME>N or NAME<N (the verdict's count of NAME, e.g.
#   clipnodes>65520), --fit-compiler (the command line fits with --fit --compiler, the
#   tests' build of the compiler (game_compiler_path): at most 8 compiles, and the level at
#   the finer bound its report names is refused by compile-check.sh), --timeout S (each stage, 60 by default), --image PATTERN WIDTH
#   HEIGHT [SEED] with --make MAKE (WORK/image.tga from make-heightfield; the word IMAGE
#   among the CLI-ARGUMENTS stands for it).
#
# Exit status 0 as expected, 1 not (or the map was not written), 77 skipped: no compiler
# in the row's folder, which under CI=true is a failure instead.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
LIGHT_READERS="$ROOT/bench/light"
# shellcheck source=../support/strict-verdict.sh
source "$HERE/../support/strict-verdict.sh"

game="" title="" tools="" tools_var="" build_dir=""
fail() { echo "compile-case${game:+ $game}: $*" >&2; exit 1; }
say() { echo "compile-case${game:+ $game}: $*"; }

need_tools() {
  if [[ -f "$tools/build.sh" && -f "$tools/compile-check.sh" ]]; then return 0; fi
  if [[ "${CI:-}" == true ]]; then
    fail "no $title compiler in $tools (build.sh, compile-check.sh): required under CI=true"
  fi
  say "skipped: no $title compiler in $tools (set $tools_var to its folder)"
  exit 77
}

## A game's own: its file GAME.sh may redefine these.

# Builds the compiler into the row's build folder.
game_build() {
  bash "$tools/build.sh" "$build_dir" >/dev/null ||
    fail "building the compiler with $tools/build.sh failed"
  say "compiler built in $build_dir"
}

# compile-check.sh MAP [options...] of the built compiler.
game_compile_check() {
  bash "$tools/compile-check.sh" "$@" --build "$build_dir"
}

# compile_map MAP [options...]: compile-check.sh's verdict line.
compile_map() {
  game_compile_check "$@" | tail -n 1 || true
}

# The path --compiler takes for the built compiler: its program.
game_compiler_path() {
  fail "--fit-compiler: no compiler path for $title"
}

# check_light_estimate SUMMARY LOG: the light stage's figures in the compiler's log within
# --summary's estimates of them.
check_light_estimate() {
  fail "--light-estimate: no estimate of $title's light stage to compare"
}

## What every game's cases check.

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

# The command line's verdict against the compiler's (strict-verdict.sh); where the
# compiler's log names the brushes it refuses, a count of refused brushes in the command
# line's warning must be their number.
check_core_agrees() {
  local work=$1 named said
  strict_agrees "$@" && return
  [[ -n "$named_brushes" ]] || { echo "core: refuses"; return; }
  named=$(grep -o -- "$named_brushes" "$work/compiler.log" | sort -u | wc -l)
  [[ $named -eq 0 ]] && { echo "core: refuses"; return; }
  said=$(sed -n 's/.*warning: \([0-9,]*\) terrain brush.*/\1/p' "$work/cli.err" | tr -d ,)
  [[ "$said" == "$named" ]] ||
    fail "the compiler names $named brushes, the command line warned of ${said:-none}"
  grep -q "error: $(sed -n 's/.*warning: \([0-9,]* terrain brush\).*/\1/p' "$work/cli.err")" \
    "$work/strict.err" || fail "--strict did not say why it refused"
  echo "core: refuses $said brushes, as the compiler does"
}

# The light stage lights a face on its own plane: one whose vertices lie off it shows dark.
check_faces() {
  local bsp=$1 want=$2 faces
  case "$want" in
    on-plane)
      faces=$(python3 "$light_script" "$bsp" --faces | tail -n 1 || true)
      echo "faces: $faces"
      [[ "$faces" == "faces off their plane: 0 of "* ]] || fail "a face lies off its own plane" ;;
    none-buried)
      [[ -n "$buried_script" ]] || fail "--faces none-buried: the row names no --buried-script"
      faces=$(python3 "$buried_script" "$bsp")
      echo "faces: $faces"
      [[ "$faces" == *", 0 of them on level or upright planes" ]] ||
        fail "a face lies on a level or upright plane off its vertices" ;;
    *) fail "--faces takes on-plane or none-buried, not $want" ;;
  esac
}

# The verdict's count of NAME against NAME>N or NAME<N.
check_count() {
  local verdict=$1 condition=$2 name limit count op
  if [[ "$condition" == *">"* ]]; then op=">"; else op="<"; fi
  name=${condition%%[<>]*}
  limit=${condition#*[<>]}
  count=${verdict#*:}
  count=$(awk -v k="$name" '$2 == k { print $1; exit }' <<<"${count//[,(]/$'\n'}")
  [[ -n "$count" ]] || fail "the verdict gave no count of $name"
  echo "count: $count $name"
  awk -v c="$count" -v l="$limit" -v op="$op" 'BEGIN { exit !(op == ">" ? c > l : c < l) }' ||
    fail "expected $condition, the level has $count $name"
}

# The upward faces lit: at most 2% of their samples dark (of those in the open, with
# --dark-in-open), and within the band if one is given.
check_light() {
  local bsp=$1 light share where=""
  light=$(python3 "$light_script" "$bsp") || fail "$(basename "$light_script") found no light: $light"
  echo "light: $light"
  if [[ -n "$dark_in_open" ]]; then
    local open
    open=$(python3 "$dark_in_open" "$bsp") ||
      fail "$(basename "$dark_in_open") found no light: $open"
    echo "in the open: $open"
    share=$(sed -n 's/.* \([0-9.]*\)% of those in the open.*/\1/p' <<<"$open")
    where=" in the open"
  else
    share=$(sed -n 's/.* \([0-9.]*\)% dark.*/\1/p' <<<"$light")
  fi
  awk -v s="$share" 'BEGIN { exit !(s != "" && s <= 2.0) }' ||
    fail "more than 2% of the upward lightmap samples$where are dark"
  if [[ ${#band[@]} -gt 0 ]]; then
    local saturated mean
    saturated=$(sed -n 's/.* \([0-9.]*\)% saturated.*/\1/p' <<<"$light")
    mean=$(sed -n 's/.*mean \([0-9]*\) of 255.*/\1/p' <<<"$light")
    awk -v s="$saturated" -v m="$mean" -v lo="${band[0]}" -v hi="${band[1]}" -v top="${band[2]}" \
      'BEGIN { exit !(s != "" && m != "" && s <= top && m >= lo && m <= hi) }' ||
      fail "the upward faces are not lit within a mean of ${band[0]} to ${band[1]} and" \
           "${band[2]}% saturated"
  fi
}

# The terrain's facets blend in the light: across the folds of its slopes the light steps
# by a median of at most 1 and a 90th percentile of at most 4 of 255 (unsmoothed, a
# simplified hill's steps in Quake 1 are 2 and 8).
check_smooth() {
  local bsp=$1 steps median high
  steps=$(python3 "$LIGHT_READERS/facet_steps.py" "$bsp") || fail "facet_steps.py: $steps"
  echo "$steps"
  median=$(sed -n 's/.*median \([0-9.]*\),.*/\1/p' <<<"$steps")
  high=$(sed -n 's/.*percentile \([0-9.]*\) over.*/\1/p' <<<"$steps")
  awk -v m="$median" -v h="$high" 'BEGIN { exit !(m != "" && m <= 1 && h <= 4) }' ||
    fail "the light steps at the terrain's folds: the facets show"
}

# The same map in the Valve 220 format, compiled with the bsp stage alone, places every
# texture as the standard format does.
check_valve220() {
  local work=$1 expect=$2 timeout=$3 cli=$4
  shift 4
  "$cli" "$@" --map-format valve220 -o "$work/valve220.map" ||
    fail "the command line could not write the Valve 220 map"
  local verdict
  verdict=$(compile_map "$work/valve220.map" --timeout "$timeout" --keep "$work/valve220")
  echo "Valve 220: $verdict"
  expect_compiled "$verdict" "$expect" || fail "the Valve 220 map did not compile"
  python3 "$ROOT/tools/bsp-texinfo.py" --same "$work/compiled/$bsp_path" \
    "$work/valve220/$bsp_path" || fail "the Valve 220 map places textures otherwise"
}

# A fit on the compiler's compiles ends within one step of the finest level it takes: at
# most 8 compiles, and the map at the finer bound its report names (the bound less 10%,
# or less 1 unit) refused. The rest of the arguments are the case's command line.
check_fit_compiler() {
  local work=$1 timeout=$2 cli=$3 report compiles finer verdict
  shift 3
  report=$(grep -m1 -- '--fit: --max-error .* compiles (' "$work/cli.err") ||
    fail "--fit with --compiler gave no report of its compiles: $(cat "$work/cli.err")"
  echo "fit: ${report#*: }"
  compiles=$(sed -n 's/.* compiles (\([0-9]*\) compiles tried).*/\1/p' <<<"$report")
  [[ -n "$compiles" && $compiles -le 8 ]] || fail "the fit took more than 8 compiles"
  finer=$(sed -n 's/.*(at --max-error \([0-9.]*\): .*/\1/p; s/.*(--max-error \([0-9.]*\) breaks them).*/\1/p' <<<"$report")
  [[ -n "$finer" ]] || fail "the fit's report names no finer bound that the compiler refuses"
  local args=() arg skip=0
  for arg in "$@"; do
    if [[ $skip -eq 1 ]]; then skip=0; continue; fi
    case "$arg" in
      --fit) ;;
      --compiler) skip=1 ;;
      *) args+=("$arg") ;;
    esac
  done
  "$cli" "${args[@]}" --max-error "$finer" -o "$work/finer.map" 2>/dev/null ||
    fail "the command line could not write the map at --max-error $finer"
  verdict=$(compile_map "$work/finer.map" --timeout "$timeout" --keep "$work/finer")
  echo "one step finer, --max-error $finer: $verdict"
  [[ "$verdict" == refused:* ]] || fail "the level one step finer compiles too"
}

# Whether VERDICT is a compiled one as EXPECT (compiled or compiled:N) wants it.
expect_compiled() {
  local verdict=$1 expect=$2
  case "$expect" in
    compiled) [[ "$verdict" == compiled:* ]] ;;
    compiled:*) [[ "$verdict" == "compiled: ${expect#compiled:} brushes,"* ]] ;;
    *) return 1 ;;
  esac
}

## The row and the case's options.

bsp_path="" light_script="" dark_in_open="" refusal_in=verdict named_brushes=""
missing_texture="" buried_script="" slope_script="" wad_maker="" wad_names=""
compile_args=() work="" cli="" expect=""
lit=0 band=() shade=() smooth=0 light_estimate=0 slope=() valve220=0 forced=()
forced_wad="" wad_form="" warned="" core=0 faces="" counts=() timeout=60 image=() make=""
fit_compiler=0

read_options() {
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    case "$1" in
      --game) game=$2; shift ;;
      --title) title=$2; shift ;;
      --tools) tools=$2; shift ;;
      --tools-var) tools_var=$2; shift ;;
      --build) build_dir=$2; shift ;;
      --bsp) bsp_path=$2; shift ;;
      --light-script) light_script=$2; shift ;;
      --dark-in-open) dark_in_open=$2; shift ;;
      --refusal-in) refusal_in=$2; shift ;;
      --named-brushes) named_brushes=$2; shift ;;
      --missing-texture) missing_texture=$2; shift ;;
      --buried-script) buried_script=$2; shift ;;
      --slope-script) slope_script=$2; shift ;;
      --wad) wad_maker=$2; wad_names=$3; shift 2 ;;
      --compile) compile_args+=("$2"); shift ;;
      --work) work=$2; shift ;;
      --cli) cli=$2; shift ;;
      --expect) expect=$2; shift ;;
      --lit) lit=1 ;;
      --band) band=("$2" "$3" "$4"); shift 3 ;;
      --shade) shade=("$2" "$3"); shift 2 ;;
      --smooth) smooth=1 ;;
      --light-estimate) light_estimate=1 ;;
      --slope) slope=("$2" "$3" "$4"); shift 3 ;;
      --valve220-same) valve220=1 ;;
      --force-key) forced=("$2" "$3"); shift 2 ;;
      --force-wad) forced_wad=$2; shift ;;
      --wad-form) wad_form=$2; shift ;;
      --warned) warned=$2; shift ;;
      --core-agrees) core=1 ;;
      --fit-compiler) fit_compiler=1 ;;
      --faces) faces=$2; shift ;;
      --count) counts+=("$2"); shift ;;
      --timeout) timeout=$2; shift ;;
      --make) make=$2; shift ;;
      --image) image=("$2" "$3" "$4"); shift 3
               if [[ $# -gt 1 && "$2" =~ ^[0-9]+$ ]]; then image+=("$2"); shift; fi ;;
      *) fail "unknown option $1" ;;
    esac
    shift
  done
  [[ -n "$game" && -n "$title" && -n "$tools" && -n "$tools_var" && -n "$build_dir" ]] ||
    fail "the game's row needs --game, --title, --tools, --tools-var and --build"
  [[ -z "$light_script" || "$light_script" == /* ]] || light_script="$tools/$light_script"
  if [[ -f "$HERE/$game.sh" ]]; then
    # shellcheck source=/dev/null
    source "$HERE/$game.sh"
  fi
}

run_case() {
  [[ -n "$work" && -n "$cli" && -n "$expect" ]] || fail "a case needs --work, --cli and --expect"
  need_tools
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
  [[ $fit_compiler -eq 1 ]] && args+=(--fit --compiler "$(game_compiler_path)")
  "$cli" "${args[@]}" -o "$work/case.map" --summary >"$work/summary.txt" 2>"$work/cli.err" ||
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
  verdict=$(compile_map "$work/case.map" --timeout "$timeout" --keep "$work/compiled" \
            --log "$work/compiler.log" ${compile_args[@]+"${compile_args[@]}"})
  echo "verdict: $verdict"
  case "$expect" in
    compiled) expect_compiled "$verdict" "$expect" ||
                fail "expected to compile (log: $work/compiler.log)" ;;
    compiled:*)
      expect_compiled "$verdict" "$expect" ||
        fail "expected to compile with ${expect#compiled:} brushes (log: $work/compiler.log)" ;;
    refused:*)
      local text=${expect#refused:}
      if [[ "$refusal_in" == log ]]; then
        # the verdict is the first line naming an error; the compiler may name the cause
        # on the next
        if [[ "$verdict" != refused:* ]] ||
           ! tr '\r' '\n' < "$work/compiler.log" | grep -q -F -- "$text"; then
          fail "expected to be refused with \"$text\""
        fi
      else
        [[ "$verdict" == refused:* && "$verdict" == *"$text"* ]] ||
          fail "expected to be refused with \"$text\""
      fi ;;
    *) fail "EXPECT is compiled, compiled:N or refused:TEXT, not $expect" ;;
  esac
  [[ $core -eq 1 ]] && check_core_agrees "$work" "$verdict" "$cli" "${args[@]}"
  [[ $fit_compiler -eq 1 ]] && check_fit_compiler "$work" "$timeout" "$cli" "${args[@]}"
  if [[ -n "$missing_texture" && -n "$wad_maker" && "$expect" == compiled* ]]; then
    local missing
    missing=$(tr '\r' '\n' < "$work/compiler.log" | grep -m1 -- "$missing_texture" || true)
    [[ -z "$missing" ]] || fail "the compiler misses a texture: $missing"
  fi
  local bsp="$work/compiled/$bsp_path" condition
  for condition in ${counts[@]+"${counts[@]}"}; do check_count "$verdict" "$condition"; done
  [[ -n "$faces" ]] && check_faces "$bsp" "$faces"
  [[ $valve220 -eq 1 ]] && check_valve220 "$work" "$expect" "$timeout" "$cli" "${args[@]}"
  if [[ ${#slope[@]} -gt 0 ]]; then
    [[ -n "$slope_script" ]] || fail "--slope: the row names no --slope-script"
    local textures
    textures=$(python3 "$slope_script" "$bsp" "${slope[@]}") ||
      fail "the upward faces' textures do not follow their slope: $textures"
    echo "textures: $textures"
  fi
  if [[ $lit -eq 1 ]]; then
    check_light "$bsp"
    [[ $light_estimate -eq 1 ]] && check_light_estimate "$work/summary.txt" "$work/compiler.log"
    if [[ ${#shade[@]} -gt 0 ]]; then
      local ratio
      ratio=$(python3 "$LIGHT_READERS/sun_shade.py" "$bsp" "${shade[@]}") ||
        fail "the ground in shadow is not lit as shade: $ratio"
      echo "$ratio"
    fi
    [[ $smooth -eq 1 ]] && check_smooth "$bsp"
  fi
  rm -rf "$work"
}

command=${1:-}
[[ $# -gt 0 ]] && shift
read_options "$@"
while [[ $# -gt 0 && "$1" != "--" ]]; do shift; done
[[ $# -gt 0 ]] && shift
case "$command" in
  build) need_tools; game_build ;;
  case) run_case "$@" ;;
  *) fail "usage: compile-case.sh build|case ROW [OPTIONS] [-- CLI-ARGUMENTS]" ;;
esac
