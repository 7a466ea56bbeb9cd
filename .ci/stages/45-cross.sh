# Other processors: the project cross-built for aarch64 and for s390x
# (big-endian) with Debian's cross compilers and the toolchain files in
# cmake/, warnings as errors, the whole test suite run under qemu-user;
# then both programs run under qemu on the sample set and the titled set,
# whose output, files and JSON must be the native build's byte for byte.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# fuse3 and python3-fusepy: the rows on a file system whose reads fail,
# which the machine's own python3 serves to the emulated programs.
ci_install cmake g++ googletest qemu-user g++-aarch64-linux-gnu g++-s390x-linux-gnu fuse3 \
  python3-fusepy

native="$D88CUT_CI_DIR/cross-native"
try="$D88CUT_CI_DIR/cross-try"
cmake -S . -B "$native" -DD88CUT_TESTS=OFF -DD88CUT_WERROR=ON >/dev/null
cmake --build "$native" -j"$D88CUT_JOBS" --target d88cut d88info d88sample >/dev/null
rm -rf "$try"
mkdir -p "$try/native"
"$native/d88sample" "$try/set.d88"
"$native/d88sample" --titled "$try/titled.d88"

# run_on_sets BIN DIR [EMULATOR...]: d88cut on the sample set and d88info
# (text, map and JSON) on both sets, in DIR, its output kept beside it.
run_on_sets() {
  local bin="$1" dir="$2"
  shift 2
  mkdir -p "$dir/cut"
  (cd "$dir/cut" && "$@" "$bin/d88cut" ../../set.d88 >../cut.out 2>&1)
  (cd "$try" && "$@" "$bin/d88info" --map set.d88 titled.d88 >"$dir/info.out" &&
    "$@" "$bin/d88info" --json set.d88 titled.d88 >"$dir/info.json")
}
run_on_sets "$native" "$try/native"

for arch in aarch64 s390x; do
  build="$D88CUT_CI_DIR/cross-$arch"
  log="$D88CUT_CI_DIR/cross-$arch.log"
  started="$(date +%s)"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/$arch-linux-gnu.cmake" -DD88CUT_WERROR=ON \
    >/dev/null
  cmake --build "$build" -j"$D88CUT_JOBS"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$D88CUT_JOBS" 2>&1 | tee "$log"
  ci_ctest_summary "tests ($arch under qemu-user, -Werror)" "$log"

  # The programs as a user of that machine runs them.
  run_on_sets "$build" "$try/$arch" "qemu-$arch" -L "/usr/$arch-linux-gnu"
  for output in cut.out info.out info.json; do
    if ! cmp "$try/native/$output" "$try/$arch/$output"; then
      diff "$try/native/$output" "$try/$arch/$output" | head -20 || true
      echo "cross: $arch's $output differs from the native build's"
      exit 1
    fi
  done
  diff -r "$try/native/cut" "$try/$arch/cut"
  ci_summary "cross: $arch under qemu-user cut the sample set and showed both sets (text, map, JSON with the titles and messages) as the native build does; $(($(date +%s) - started)) s"
done
rm -rf "$try"
