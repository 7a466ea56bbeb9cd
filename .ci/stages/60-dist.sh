# The release: every artifact written by tools/dist with warnings as
# errors, checked against SHA256SUMS; lintian on the .deb with no tag at
# error, warning or info level; the .deb's programs run from a scratch
# root on the sample set; each archive's listing compared with what it
# must hold; and the source tarball built on its own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# dpkg-dev and file: cpack's .deb finds its dependencies with dpkg-shlibdeps.
packages=(cmake g++ dpkg-dev file lintian g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  groff-base emscripten)
# As in the web stage: only the missing commands of node and npm.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
ci_install "${packages[@]}"

export D88CUT_DIST_DIR="$D88CUT_CI_DIR/dist"
export D88CUT_DIST_BUILD="$D88CUT_CI_DIR/dist-build"
try="$D88CUT_CI_DIR/dist-try"
tools/dist --werror
linux="$D88CUT_DIST_BUILD/linux"
version="$(cat "$linux/version.txt")"
dist="$D88CUT_DIST_DIR"
(cd "$dist" && sha256sum --check --quiet SHA256SUMS)

debs=("$dist"/d88cut_"$version"_*.deb)
deb="${debs[0]}"
lintian --info --pedantic --display-experimental --tag-display-limit 0 \
  --fail-on error,warning,info "$deb"

# fail MESSAGE: ends the stage with MESSAGE.
fail() {
  echo "dist: $*" >&2
  exit 1
}

# listing ARCHIVE: its files, sorted, each without the one folder they
# must all be in, which is named as the archive is.
listing() {
  local archive="$1" folder entries
  folder="$(basename "$archive")"
  folder="${folder%.tar.gz}"
  folder="${folder%.zip}"
  entries="$(cmake -E tar tf "$archive" | grep -v '/$')"
  if grep -qv "^$folder/" <<<"$entries"; then
    fail "$(basename "$archive") has entries outside $folder/:" $(grep -v "^$folder/" <<<"$entries")
  fi
  sed "s|^$folder/||" <<<"$entries" | sort
}

# expect NAME ACTUAL EXPECTED...: ACTUAL, a listing, holds the EXPECTED
# files and nothing else.
expect() {
  local name="$1" actual="$2"
  shift 2
  local wanted
  wanted="$(printf '%s\n' "$@" | sort)"
  if [[ "$actual" != "$wanted" ]]; then
    diff <(echo "$wanted") <(echo "$actual") || true
    fail "$name does not hold what it must (< expected, > found)"
  fi
}

page=()
[[ -f "$dist/d88cut.html" ]] && page=(d88cut.html)
doc=share/doc/d88cut
linux_files=(bin/d88cut bin/d88info share/man/man1/d88cut.1.gz share/man/man1/d88info.1.gz
  "$doc/README.md" "$doc/copyright" "$doc/changelog.gz" "${page[@]/#/$doc/}")

tarball="$dist/d88cut-$version-Linux-$(uname -m).tar.gz"
found="$(listing "$tarball")"
expect "$(basename "$tarball")" "$found" LICENSE "${linux_files[@]}"

windows_zip="$dist/d88cut-$version-win64.zip"
found="$(listing "$windows_zip")"
expect "$(basename "$windows_zip")" "$found" \
  d88cut.exe d88info.exe README.txt d88cut.txt d88info.txt LICENSE.txt "${page[@]}"

# The site's own files are the page's; what the release adds is checked.
site_zip="$dist/d88cut-$version-web.zip"
site="$(listing "$site_zip")"
for licence in LICENSE vendor/fflate.LICENSE; do
  grep -qx "$licence" <<<"$site" || fail "$(basename "$site_zip") holds no $licence"
done

# The sources: exactly the files of HEAD, and enough to build from.
source_tarball="$dist/d88cut-$version.tar.gz"
found="$(listing "$source_tarball")"
expect "$(basename "$source_tarball")" "$found" $(git ls-tree -r --name-only HEAD)
rm -rf "$try"
mkdir -p "$try"
tar -xzf "$source_tarball" -C "$try"
cmake -S "$try/d88cut-$version" -B "$try/source-build" -DD88CUT_TESTS=OFF -DD88CUT_WERROR=ON >/dev/null
cmake --build "$try/source-build" -j"$D88CUT_JOBS" --target d88cut d88info >/dev/null

# The .deb as a user gets it: unpacked into a scratch root, its programs
# run on the sample set beside the programs of the build it was made from.
root="$try/root"
dpkg -x "$deb" "$root"
found="$(cd "$root" && find . -type f | sed 's|^\./||' | sort)"
expect "$(basename "$deb")" "$found" "${linux_files[@]/#/usr/}"
# Both programs say the version the package is named with.
for program in d88cut d88info; do
  said="$("$root/usr/bin/$program" --version)"
  [[ "$said" == *" $version" ]] || fail "the packaged $program --version says: $said"
done
"$linux/d88sample" "$try/set.d88"
for side in built packaged; do
  bin="$linux"
  [[ "$side" == packaged ]] && bin="$root/usr/bin"
  mkdir -p "$try/$side"
  (cd "$try/$side" && "$bin/d88cut" ../set.d88 >"../$side.cut" &&
    "$bin/d88info" --map ../set.d88 >"../$side.info") ||
    fail "the $side d88cut or d88info failed on the sample set"
done
cmp "$try/built.cut" "$try/packaged.cut"
cmp "$try/built.info" "$try/packaged.info"
diff -r "$try/built" "$try/packaged"
files="$(find "$try/packaged" -type f | wc -l)"
[[ "$files" == 36 ]] || fail "the packaged d88cut cut $files files, 36 expected"
rm -rf "$try"

artifacts="$(cd "$dist" && ls | grep -v '^SHA256SUMS$' | tr '\n' ' ')"
ci_summary "dist: ${artifacts}and SHA256SUMS; lintian: no error, warning or info tag; the .deb from a scratch root says $version and cut the sample set as its build does (36 files); listings as expected; the sources build alone"
