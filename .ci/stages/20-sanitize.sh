# The whole suite again in a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer, which also builds the fuzz targets and the
# benchmark (so that both keep compiling cleanly).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# bindfs, fuse3, fusefat and dosfstools: the rows on other views of a folder
# and on a FAT volume, which skip without them; python3-fusepy: the rows on a
# file system whose reads fail, which skip without it; nlohmann-json3-dev:
# the inspector's fuzz target reads its JSON back with it; libicu-dev:
# Unicode's data, to which the characters a path has escaped are held.
ci_install cmake clang libgtest-dev libclang-rt-14-dev bindfs fuse3 fusefat dosfstools \
  python3-fusepy nlohmann-json3-dev libicu-dev

build="$D88CUT_CI_DIR/asan"
log="$D88CUT_CI_DIR/asan.log"
CC=clang CXX=clang++ cmake -S . -B "$build" -DD88CUT_WERROR=ON -DD88CUT_SANITIZE=ON \
  -DD88CUT_FUZZ=ON -DD88CUT_BENCH=ON
cmake --build "$build" -j"$D88CUT_JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$build" --output-on-failure -j"$D88CUT_JOBS" 2>&1 | tee "$log"
ci_ctest_summary "tests (clang, ASan+UBSan)" "$log"
