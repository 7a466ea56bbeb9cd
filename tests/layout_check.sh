#!/usr/bin/env bash
# layout_check.sh [ROOT]: holds the source tree under ROOT (the project's
# by default) to its layout. The product's folders include only folders
# below them in the order platform < disk < diskset < d88cut, d88info < web
# (the two tools apart), never what checks them (tests, fuzz, bench,
# web/tests); the seam's private headers (platform/*_seam.h) included
# only inside it; no header includes itself back through others; and the
# files keep to their lengths: README.md 220 lines, DEVELOPING.md 250, a
# product source file 600 (the generated Shift_JIS table aside; of the
# page, its module's C++ and JavaScript and the page's own scripts,
# web/src/*.js), the page's words table web/src/words.js 800 (a table,
# each key's words in both languages), d88info/words.cpp 300, a fuzz
# target 450.
#
# layout_check.sh --self-test: the check run on scratch trees, each with
# one fault of its kind, must fail on each and pass on the clean one.
set -uo pipefail

# A folder's place in the order; what checks the product has none.
rank_of() {
  case "$1" in
    platform) echo 0 ;;
    disk) echo 1 ;;
    diskset) echo 2 ;;
    d88cut | d88info) echo 3 ;;
    web) echo 4 ;;
    *) echo "" ;;
  esac
}

# The top folder a path is in, web/tests and web/bench being checks.
folder_of() {
  case "$1" in
    web/tests/* | web/bench/*) echo web-check ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

check() {
  local root="$1" faults=0
  cd "$root" || return 2
  local sources
  sources="$(find platform disk diskset d88cut d88info web tests fuzz bench \
    -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | LC_ALL=C sort)"
  local edges=""
  local file line included from to from_rank to_rank
  while IFS= read -r file; do
    [[ -n "$file" ]] || continue
    from="$(folder_of "$file")"
    from_rank="$(rank_of "$from")"
    while IFS= read -r line; do
      included="${line#*\"}"
      included="${included%%\"*}"
      # A header the build writes (d88cut_version.h) is in no folder.
      [[ "$included" == */* ]] || continue
      edges+="$file $included"$'\n'
      if [[ "$included" == platform/*_seam.h && "$from" != platform ]]; then
        echo "layout: $file includes $included, which is the seam's own"
        faults=$((faults + 1))
      fi
      # What checks the product may include anything of it.
      [[ -n "$from_rank" ]] || continue
      to="$(folder_of "$included")"
      to_rank="$(rank_of "$to")"
      if [[ "$to" != "$from" && (-z "$to_rank" || "$to_rank" -ge "$from_rank") ]]; then
        echo "layout: $file includes $included: $from may include only folders below it"
        faults=$((faults + 1))
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done <<<"$sources"

  # tsort names each loop it finds on standard error.
  local loops
  loops="$(printf '%s' "$edges" | tsort 2>&1 >/dev/null)"
  if [[ -n "$loops" ]]; then
    echo "layout: the includes go round in a loop:"
    echo "$loops"
    faults=$((faults + 1))
  fi

  local limit lines
  while IFS= read -r file; do
    [[ -n "$file" ]] || continue
    limit=""
    case "$file" in
      platform/shift_jis_table.h) ;;
      d88info/words.cpp) limit=300 ;;
      web/src/words.js) limit=800 ;;
      fuzz/fuzz_*.cpp) limit=450 ;;
      platform/* | disk/* | diskset/* | d88cut/* | d88info/* | web/wasm/* | web/src/*) limit=600 ;;
    esac
    [[ -n "$limit" ]] || continue
    lines="$(wc -l <"$file")"
    if ((lines > limit)); then
      echo "layout: $file has $lines lines, more than $limit"
      faults=$((faults + 1))
    fi
  done < <(
    printf '%s\n' "$sources"
    find web/wasm web/src -type f -name '*.js' 2>/dev/null | LC_ALL=C sort
  )
  for file in README.md:220 DEVELOPING.md:250; do
    [[ -f "${file%%:*}" ]] || continue
    lines="$(wc -l <"${file%%:*}")"
    if ((lines > ${file##*:})); then
      echo "layout: ${file%%:*} has $lines lines, more than ${file##*:}"
      faults=$((faults + 1))
    fi
  done
  ((faults == 0))
}

# A scratch tree of a few files, and one fault added to it by the caller.
self_test() {
  local scratch failures=0
  scratch="$(mktemp -d)" || return 2
  trap 'rm -rf "$scratch"' RETURN
  make_tree() {
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree/platform" "$scratch/tree/disk" "$scratch/tree/d88cut" \
      "$scratch/tree/d88info" "$scratch/tree/tests"
    printf '#include "platform/a.h"\n' >"$scratch/tree/disk/b.h"
    printf '// nothing\n' >"$scratch/tree/platform/a.h"
    printf '#include "disk/b.h"\n#include "d88cut_version.h"\n' >"$scratch/tree/d88cut/c.cpp"
    printf '#include "d88cut/c.h"\n' >"$scratch/tree/tests/t.cpp"
    # The words table longer than a page's script may be, within its own.
    mkdir -p "$scratch/tree/web/src"
    seq 700 | sed 's,^,// ,' >"$scratch/tree/web/src/words.js"
  }
  # name, then the fault as a command run in the tree; "" for none.
  local -a rows=(
    "clean|true"
    "include upwards|printf '#include \"disk/b.h\"\\n' >>platform/a.h"
    "include of a sibling tool|printf '#include \"d88cut/c.h\"\\n' >d88info/d.cpp"
    "include of the tests|printf '#include \"tests/t.h\"\\n' >>disk/b.h"
    "seam's own header outside it|printf '#include \"platform/posix_seam.h\"\\n' >tests/u.cpp"
    "loop within a folder|printf '#include \"disk/e.h\"\\n' >>disk/b.h; printf '#include \"disk/b.h\"\\n' >disk/e.h"
    "product file too long|seq 601 | sed 's,^,// ,' >d88cut/long.cpp"
    "page's script too long|seq 601 | sed 's,^,// ,' >web/src/app.js"
    "page's words table too long|seq 801 | sed 's,^,// ,' >web/src/words.js"
    "fuzz target too long|mkdir fuzz; seq 451 | sed 's,^,// ,' >fuzz/fuzz_x.cpp"
    "README too long|seq 221 >README.md"
  )
  local row name fault expected got
  for row in "${rows[@]}"; do
    name="${row%%|*}"
    fault="${row#*|}"
    make_tree
    (cd "$scratch/tree" && eval "$fault")
    expected=1
    [[ "$name" == clean ]] && expected=0
    (check "$scratch/tree" >"$scratch/out")
    got=$?
    [[ -z "${LAYOUT_CHECK_VERBOSE:-}" ]] || sed "s/^/$name: /" "$scratch/out"
    if ((got != expected)); then
      echo "self-test: $name: status $got, expected $expected"
      cat "$scratch/out"
      failures=$((failures + 1))
    fi
  done
  ((failures == 0)) && echo "self-test: ${#rows[@]} trees checked as expected"
  ((failures == 0))
}

if [[ "${1:-}" == --self-test ]]; then
  self_test
else
  check "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
