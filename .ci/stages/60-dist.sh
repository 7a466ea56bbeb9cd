# The release: every artifact written by tools/dist with warnings as
# errors, checked against SHA256SUMS, and written again from a clone in
# another folder, which must give every artifact byte for byte; lintian on
# each .deb (amd64, arm64, armhf) with no tag at error, warning or info
# level; each .deb and Linux tarball unpacked into a scratch root and its
# programs run on the sample set (the arm ones under qemu-user) beside the
# programs of the native build; each archive's listing compared with what
# it must hold; and the source tarball built on its own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# dpkg-dev and file: cpack's .deb finds its dependencies with dpkg-shlibdeps.
packages=(cmake g++ dpkg-dev file lintian g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  groff-base emscripten zip qemu-user g++-aarch64-linux-gnu g++-arm-linux-gnueabihf)
# As in the web stage: only the missing commands of node and npm.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
ci_install "${packages[@]}"

export D88CUT_DIST_DIR="$D88CUT_CI_DIR/dist"
export D88CUT_DIST_BUILD="$D88CUT_CI_DIR/dist-build"
try="$D88CUT_CI_DIR/dist-try"
# fail MESSAGE: ends the stage with MESSAGE.
fail() {
  echo "dist: $*" >&2
  exit 1
}

tools/dist --werror
linux="$D88CUT_DIST_BUILD/linux"
version="$(cat "$linux/version.txt")"
dist="$D88CUT_DIST_DIR"
(cd "$dist" && sha256sum --check --quiet SHA256SUMS)

# The same commit from a clone in another folder, built later: every
# artifact must be the same bytes, as anyone's rebuild of a release.
again="$D88CUT_CI_DIR/dist-again"
rm -rf "$again"
git clone -q --no-checkout "$PWD" "$again/d88cut"
git -C "$again/d88cut" checkout -q --detach "$(git rev-parse HEAD)"
(cd "$again/d88cut" && D88CUT_DIST_DIR="$again/dist" D88CUT_DIST_BUILD="$again/build" \
  tools/dist --werror >"$again.log" 2>&1) || { cat "$again.log"; fail "the second build failed"; }
if ! cmp -s "$dist/SHA256SUMS" "$again/dist/SHA256SUMS"; then
  diff "$dist/SHA256SUMS" "$again/dist/SHA256SUMS" || true
  fail "a second build of this commit, in another folder, gave other bytes (< first, > second)"
fi
rebuilt="$(wc -l <"$dist/SHA256SUMS")"
rm -rf "$again" "$again.log"

for deb in "$dist"/d88cut_"$version"_*.deb; do
  lintian --info --pedantic --display-experimental --tag-display-limit 0 \
    --fail-on error,warning,info "$deb"
done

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
# The README's documents beside it, as committed.
mapfile -t documents < <(git ls-files 'docs/*.md')
linux_files=(bin/d88cut bin/d88info share/man/man1/d88cut.1.gz share/man/man1/d88info.1.gz
  share/man/ja/man1/d88cut.1.gz share/man/ja/man1/d88info.1.gz
  "$doc/README.md" "$doc/README.ja.md" "$doc/copyright" "$doc/changelog.gz" "${documents[@]/#/$doc/}"
  "${page[@]/#/$doc/}")

for tarball in "$dist"/d88cut-"$version"-Linux-*.tar.gz; do
  found="$(listing "$tarball")"
  expect "$(basename "$tarball")" "$found" LICENSE "${linux_files[@]}"
done

windows_zip="$dist/d88cut-$version-win64.zip"
found="$(listing "$windows_zip")"
expect "$(basename "$windows_zip")" "$found" \
  d88cut.exe d88info.exe README.txt README-ja.txt d88cut.txt d88info.txt d88cut-ja.txt d88info-ja.txt \
  LICENSE.txt "${page[@]}"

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

# Each package as a user gets it: unpacked into a scratch root, its
# programs run on the sample set (under qemu-user for another processor)
# beside the programs of the native build it was made with.
"$linux/d88sample" "$try/set.d88"
mkdir -p "$try/built"
(cd "$try/built" && "$linux/d88cut" "$try/set.d88" >../built.cut &&
  "$linux/d88info" --map "$try/set.d88" >../built.info) ||
  fail "the built d88cut or d88info failed on the sample set"

# run_packaged NAME BIN [EMULATOR...]: the programs in BIN, as packaged in
# NAME, say the version and cut and show the sample set as built.
run_packaged() {
  local name="$1" bin="$2"
  shift 2
  local said program out="$try/run"
  for program in d88cut d88info; do
    said="$("$@" "$bin/$program" --version)"
    [[ "$said" == *" $version" ]] || fail "$name's $program --version says: $said"
  done
  rm -rf "$out"
  mkdir -p "$out/cut"
  (cd "$out/cut" && "$@" "$bin/d88cut" "$try/set.d88" >../cut.out &&
    "$@" "$bin/d88info" --map "$try/set.d88" >../info.out) ||
    fail "$name's d88cut or d88info failed on the sample set"
  cmp "$try/built.cut" "$out/cut.out" || fail "$name's d88cut said other things"
  cmp "$try/built.info" "$out/info.out" || fail "$name's d88info said other things"
  diff -r "$try/built" "$out/cut" || fail "$name's d88cut cut other files"
}

# emulator_of ARCH: the words that run a program of that Debian
# architecture here.
emulator_of() {
  case "$1" in
    arm64) echo qemu-aarch64 -L /usr/aarch64-linux-gnu ;;
    armhf) echo qemu-arm -L /usr/arm-linux-gnueabihf ;;
  esac
}

tried=()
for deb in "$dist"/d88cut_"$version"_*.deb; do
  arch="$(dpkg-deb -f "$deb" Architecture)"
  root="$try/root-$arch"
  dpkg -x "$deb" "$root"
  found="$(cd "$root" && find . -type f | sed 's|^\./||' | sort)"
  expect "$(basename "$deb")" "$found" "${linux_files[@]/#/usr/}"
  run_packaged "$(basename "$deb")" "$root/usr/bin" $(emulator_of "$arch")
  tarball="$dist/d88cut-$version-Linux-$arch.tar.gz"
  [[ "$arch" == amd64 ]] && tarball="$dist/d88cut-$version-Linux-$(uname -m).tar.gz"
  [[ -f "$tarball" ]] || fail "no $(basename "$tarball") beside $(basename "$deb")"
  mkdir -p "$try/tar-$arch"
  tar -xzf "$tarball" -C "$try/tar-$arch"
  run_packaged "$(basename "$tarball")" "$try/tar-$arch/$(basename "$tarball" .tar.gz)/bin" \
    $(emulator_of "$arch")
  tried+=("$arch")
done
rm -rf "$try"

artifacts="$(cd "$dist" && ls | grep -v '^SHA256SUMS$' | tr '\n' ' ')"
ci_summary "dist: ${artifacts}and SHA256SUMS; built again from a clone elsewhere: all $rebuilt artifacts the same bytes; lintian: no error, warning or info tag on any .deb; each .deb and tarball (${tried[*]}) from a scratch root says $version and cuts and shows the sample set as the native build does; listings as expected; the sources build alone"
