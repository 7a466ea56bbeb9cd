# The browser page: the site and the single-file d88cut.html built by
# Emscripten with warnings as errors, the native tools it is compared with
# built beside it, the page's node and browser tests (the core of them in
# headless Chromium, Firefox ESR and WebKitGTK's MiniBrowser under a
# virtual display, the rest in Chromium), and the browser benchmarks (one
# file at a time in Chromium, many at once in each engine), whose goals
# missed the summary names. Independent of the other stages' build
# directories.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# fonts-vlgothic and fonts-ipafont-gothic: Japanese fonts, so that the
# screenshots show the messages rather than empty boxes.
packages=(cmake g++ emscripten chromium firefox-esr webkit2gtk-driver xvfb xauth fonts-vlgothic fonts-ipafont-gothic)
# A node that brings its own npm (as some builds of nodejs do) conflicts
# with Debian's npm package: only the missing commands are installed.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
ci_install "${packages[@]}"

export D88WEB_OUT="$D88CUT_CI_DIR/web"
# Every engine must run here: a missing one fails the stage.
export D88WEB_ENGINES_REQUIRED=1
log="$D88CUT_CI_DIR/web.log"

# The lockfile's packages, installed again only when the lockfile changed.
if ! cmp -s web/package-lock.json web/node_modules/.d88web-installed-lock; then
  (cd web && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.d88web-installed-lock)
fi

# The page's layout, as .clang-format is the C++'s: prettier at the
# lockfile's version (web/.prettierrc.json); `npx prettier --write .` in web/
# mends it.
(cd web && npx --no-install prettier --check .)
ci_summary "web layout: prettier finds every file formatted"

cmake -S web -B "$D88WEB_OUT/native" -DD88CUT_WERROR=ON
cmake --build "$D88WEB_OUT/native" -j"$D88CUT_JOBS"
web/build --werror
start=$SECONDS
(cd web && npm test) 2>&1 | tee "$log"
# Node's test runner ends with its counts: "ℹ pass N" on a terminal,
# "# pass N" (TAP) where its output goes to a pipe, as here.
pass="$(sed -n 's/^\(ℹ\|#\) pass \([0-9]*\)$/\2/p' "$log" | tail -n 1)"
fail="$(sed -n 's/^\(ℹ\|#\) fail \([0-9]*\)$/\2/p' "$log" | tail -n 1)"
engines=""
for engine in chromium firefox webkit; do
  ok="$(grep -c "^ok [0-9]* - the page's core in $engine$" "$log" || true)"
  engines+=" $engine: $([[ $ok == 1 ]] && echo passed || echo FAILED);"
done
ci_summary "web: ${pass:-0} passed, ${fail:-?} failed in $((SECONDS - start)) s; the core by engine:${engines%;}; screenshots in $D88WEB_OUT/test-results (kept with D88CUT_CI_KEEP=1)"
# The benchmarks print figures and say of each goal whether it was met:
# their figures move with the machine's load, so a missed goal is named in
# the summary, not a failure of the stage; a benchmark that could not
# measure every row is.
# ran LOG ROWS: whether the benchmark's log holds a verdict for each row.
ran() { [[ "$(grep -c ': \(met\|MISSED\)$' "$1")" == "$2" ]]; }
missed() { grep ': MISSED$' "$1" | sed 's/: MISSED$//; s/  */ /g' | sed 's/^/; MISSED: /' | tr -d '\n'; }
bench="$D88CUT_CI_DIR/web-bench.log"
(cd web && node bench/bench.mjs) | tee "$bench" || true
ran "$bench" 5 || { echo "web benchmark: not every file was measured"; exit 1; }
ci_summary "web benchmark: $(grep -c ': met$' "$bench") of 5 files within the goals (time to verdicts, peak memory)$(missed "$bench")"
# Many files at once in each engine: 15 and 60 chosen, Cancel, the
# largest process (web/bench/RESULTS.md keeps the figures by version).
many="$D88CUT_CI_DIR/web-many.log"
(cd web && node bench/many.mjs) | tee "$many" || true
ran "$many" 12 || { echo "web benchmark of 60 files: not every goal was measured"; exit 1; }
ci_summary "web benchmark of 60 files: $(grep -c ': met$' "$many") of 12 goals met in the three engines$(missed "$many")"
