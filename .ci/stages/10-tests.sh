# The README's test command, warnings as errors.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# bindfs, fuse3, fusefat and dosfstools: the rows on other views of a folder
# and on a FAT volume, which skip without them; python3-fusepy: the rows on a
# file system whose reads fail, which skip without it; clang-format: the
# layout; libicu-dev: Unicode's data, to which the characters a path has
# escaped are held; locales: the Japanese locale, whose messages are the
# system's words for an error in the rows run in Japanese.
ci_install cmake g++ libgtest-dev bindfs fuse3 fusefat dosfstools python3-fusepy clang-format \
  libicu-dev locales
locale -a | grep -qix 'ja_JP.utf8' || localedef -i ja_JP -f UTF-8 ja_JP.UTF-8

# Every C++ file in the layout of .clang-format, but the generated table.
git ls-files -z '*.cpp' '*.h' ':!platform/shift_jis_table.h' |
  xargs -0 clang-format --dry-run --Werror
ci_summary "layout: every C++ file as .clang-format lays it out"

build="$D88CUT_CI_DIR/tests"
log="$D88CUT_CI_DIR/tests.log"
cmake -S . -B "$build" -DD88CUT_WERROR=ON
cmake --build "$build" -j"$D88CUT_JOBS"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$D88CUT_JOBS" 2>&1 | tee "$log"
ci_ctest_summary "tests (g++, -Werror)" "$log"
