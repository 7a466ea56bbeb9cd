# The Windows build: cross-compiled with MinGW-w64, warnings as errors,
# its test suite run under Wine, then the programs tried as a user would
# (two runs over the sample set) and the ZIP made and looked into.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# fuse3 and python3-fusepy: the console row on a file whose reads fail,
# which skips without them; locales: a Japanese Windows under Wine (its
# user language from ja_JP.UTF-8), and tmux: a console of Windows' size,
# for the console rows that skip without them.
ci_install cmake g++ g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 googletest groff-base \
  fuse3 python3-fusepy locales tmux
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

build="$D88CUT_CI_DIR/windows"
native="$D88CUT_CI_DIR/windows-native"
log="$D88CUT_CI_DIR/windows.log"
try="$D88CUT_CI_DIR/windows-try"

# A Wine prefix of the stage's own: nothing of a developer's ~/.wine is
# used or changed. No Mono or Gecko is wanted for console programs.
export WINEPREFIX="$D88CUT_CI_DIR/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine spells a Windows name as a Unix one in the locale's character set:
# in the C locale a name in Japanese cannot be made at all, and the rows
# that use one would fail for the machine's sake.
export LC_ALL=C.UTF-8
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine="$(command -v wine64 || command -v wine)"
wineserver=/usr/lib/wine/wineserver64
[[ -x "$wineserver" ]] || wineserver="$(command -v wineserver)"
export WINESERVER="$wineserver"

# Starting Wine is the cost: one server is kept up for the whole stage
# (every test and the discovery of the tests starts a Wine process) and
# stopped when the stage ends, however it ends.
mkdir -p "$WINEPREFIX"
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true; "$wineserver" -w 2>/dev/null || true' EXIT
# Without the 32-bit half of Wine, wineboot may say it could not run the
# 32-bit rundll32 and exit 2; the 64-bit prefix is made all the same, and
# the tests below fail plainly if it is not.
"$wine" wineboot --init || true

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DD88CUT_WERROR=ON
cmake --build "$build" -j"$D88CUT_JOBS"

# Only system DLLs may be imported: the .exe must run with nothing beside it.
for program in d88cut d88info; do
  imports="$(x86_64-w64-mingw32-objdump -p "$build/$program.exe" | sed -n 's/^\s*DLL Name: //p')"
  if grep -viqE '^(kernel32|msvcrt|shell32|user32|advapi32)\.dll$' <<<"$imports"; then
    echo "windows: $program.exe imports a DLL Windows does not have:" $imports
    exit 1
  fi
done

# Now and then Wine fails to start a test's process at all (no output, a
# failure in 0.00 s; seen once in some 700 runs): a test that fails is run
# once more, and one that fails twice fails the stage.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$D88CUT_JOBS" \
  --repeat until-pass:2 2>&1 | tee "$log"

# As a user meets it: the sample set cut, then cut again over the files of
# the first run; each run's output must be the Linux build's with CR LF.
cmake -S . -B "$native" -DD88CUT_TESTS=OFF -DCMAKE_BUILD_TYPE=Release -DD88CUT_WERROR=ON >/dev/null
cmake --build "$native" -j"$D88CUT_JOBS" --target d88cut d88info d88sample >/dev/null
rm -rf "$try"
mkdir -p "$try/linux" "$try/windows"
"$native/d88sample" "$try/set.d88"
(cd "$try/linux" && "$native/d88cut" ../set.d88 >../linux.out)
sed 's/$/\r/' "$try/linux.out" >"$try/expected.out"
for run in 1 2; do
  if ! (cd "$try/windows" && "$wine" "$build/d88cut.exe" ../set.d88 >"../run$run.out"); then
    echo "windows: run $run of d88cut.exe failed"
    exit 1
  fi
  cmp "$try/expected.out" "$try/run$run.out"
done
diff -r "$try/linux" "$try/windows"
files="$(find "$try/windows" -type f | wc -l)"
[[ "$files" == 36 ]] || { echo "windows: $files files, 36 expected"; exit 1; }

# d88info's JSON of the sample set and the titled set, titles and
# messages decoded, must be the Linux build's (line ends aside).
"$native/d88sample" --titled "$try/titled.d88"
(cd "$try" && "$native/d88info" --json set.d88 titled.d88 >linux.json &&
  "$wine" "$build/d88info.exe" --json set.d88 titled.d88 | tr -d '\r' >windows.json)
cmp "$try/linux.json" "$try/windows.json" || { echo "windows: d88info --json differs"; exit 1; }

# d88info's text in the user's language: under a Japanese LANG Wine is a
# Japanese Windows, and d88info.exe's text of the sets, every view, is the
# Linux build's under the same LANG; under an English one, its English.
"$native/d88sample" --damaged "$try/damaged.d88"
for lang in ja_JP.UTF-8 en_US.UTF-8; do
  for view in "" "--tracks --map --utf8"; do
    # shellcheck disable=SC2086 # each view is its options
    (cd "$try" && env -u LC_ALL LANG="$lang" "$native/d88info" $view set.d88 damaged.d88 titled.d88 \
      >linux.txt &&
      env -u LC_ALL LANG="$lang" "$wine" "$build/d88info.exe" $view set.d88 damaged.d88 titled.d88 |
      tr -d '\r' >windows.txt)
    cmp "$try/linux.txt" "$try/windows.txt" ||
      { echo "windows: d88info $view under LANG=$lang differs"; exit 1; }
    first="$(head -n 1 "$try/windows.txt")"
    if [[ "$lang" == ja* ]]; then wanted='ファイル set.d88: 1,395,392 バイト、イメージ 4 枚'; else
      wanted='file set.d88: 1395392 bytes, 4 images'; fi
    [[ "$first" == "$wanted" ]] || { echo "windows: under LANG=$lang d88info says $first"; exit 1; }
  done
done

# The ZIP holds one folder with exactly these files; every text in it is
# for Notepad: UTF-8 with a byte order mark, every line ended by CR LF.
zip_files=(
  d88cut.exe
  d88info.exe
  README.txt
  d88cut.txt
  d88info.txt
  LICENSE.txt
)
(cd "$build" && cpack >/dev/null)
zips=("$build"/d88cut-*-win64.zip)
zip="${zips[0]}"
folder="$(basename "$zip" .zip)"
listing="$(cmake -E tar tf "$zip" | grep -v '/$' | sort)"
wanted="$(printf '%s\n' "${zip_files[@]/#/$folder/}" | sort)"
if [[ "$listing" != "$wanted" ]]; then
  echo "windows: $(basename "$zip") does not hold what it must (< expected, > found):"
  diff <(echo "$wanted") <(echo "$listing") || true
  exit 1
fi
mkdir -p "$try/zip"
(cd "$try/zip" && cmake -E tar xf "$zip")
for text in "$try/zip/$folder"/{README,LICENSE,d88cut,d88info}.txt; do
  [[ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" == efbbbf ]] ||
    { echo "windows: $(basename "$text") has no byte order mark"; exit 1; }
  line_ends="$(tr -cd '\n' <"$text" | wc -c)"
  if [[ "$(grep -c $'\r$' "$text")" != "$line_ends" || "$(tail -c 1 "$text")" != "" ]]; then
    echo "windows: $(basename "$text") has a line not ended by CR LF"
    exit 1
  fi
done
# The manual as text speaks of what Windows has, not of iconv.
if grep -qi iconv "$try/zip/$folder/d88cut.txt"; then
  echo "windows: d88cut.txt speaks of iconv"
  exit 1
fi
listing="$(printf '%s ' "${zip_files[@]}")"
rm -rf "$try"

ci_ctest_summary "tests (MinGW-w64 under $("$wine" --version), -Werror)" "$log"
ci_summary "windows: sample set cut twice under Wine, 36 files replaced, exit 0, stdout the Linux build's with CR LF; d88info --json of the sample and titled sets the Linux build's; d88info's text of the sets in Japanese and English the Linux build's; $(basename "$zip"): $listing"
