# Quake 1's own for compile-case.sh (sourced, with the row read): ericw-tools is built from
# a mended copy, and a crash of qbsp is compiled once more.
# shellcheck shell=bash disable=SC2154 # the row's variables are compile-case.sh's

# The compiler is built from a copy, BUILD/tools, with one line of its light stage mended
# where it still needs it: the light stage traces rays of mask 0, and Debian's embree is
# built with ray masks, so no ray met any face (no shadows, and no sunlight, which must
# reach a sky face). The copy's build.sh puts the programs in BUILD/bin.
game_build() {
  rm -rf "$build_dir/tools"
  mkdir -p "$build_dir"
  cp -R "$tools" "$build_dir/tools"
  chmod -R u+w "$build_dir/tools"
  local trace="$build_dir/tools/src/light/trace_embree.cc"
  if grep -q 'ray.ray.mask = 0;' "$trace" 2>/dev/null; then
    sed -i 's/ray\.ray\.mask = 0;/ray.ray.mask = 0xFFFFFFFFu;/' "$trace"
    say "the copy's light stage traces rays of every mask (Debian's embree has ray masks)"
  fi
  bash "$build_dir/tools/build.sh" "$build_dir/bin" >/dev/null ||
    fail "building the compiler with $build_dir/tools/build.sh failed"
  say "compiler built in $build_dir/bin"
}

game_compile_check() {
  bash "$build_dir/tools/compile-check.sh" "$@" --build "$build_dir/bin"
}

# qbsp runs its stages on threads and, on a loaded machine, has crashed once in several
# hundred compiles of a map it compiles every other time (status 139 in CSGFaces): a crash
# is compiled once more, and said so; a second crash is the verdict.
compile_map() {
  local verdict attempt
  for attempt in 1 2; do
    verdict=$(game_compile_check "$@" | tail -n 1 || true)
    [[ "$verdict" == *"exited with status 139"* && $attempt -eq 1 ]] || break
    echo "the compiler crashed ($verdict); compiling once more" >&2
  done
  echo "$verdict"
}

# The folder of the mended build's bsp stage.
game_compiler_path() {
  echo "$build_dir/bin/qbsp"
}
