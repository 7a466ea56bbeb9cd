#!/usr/bin/env bash
# The Windows programs in the user's interface language, under Wine, which
# takes it from LANG: Japanese under ja_JP.UTF-8 (once the locale is made:
# localedef -i ja_JP -f UTF-8 ja_JP.UTF-8), English under en_US.UTF-8 and
# C.UTF-8. d88info.exe's every text view of the sample, damaged and titled
# sets has no English word in Japanese, its errors are Japanese (the
# system's words from FormatMessage among them), its JSON is English in
# both; d88cut.exe's help is Japanese and its messages are as ever.
#
#   windows_language_test.sh WINE D88CUT_EXE D88INFO_EXE D88SAMPLE_EXE
#
# Exits 77, skipped, where the Japanese locale is not there.
set -uo pipefail
wine="$1"
cut_exe="$2"
info_exe="$3"
sample_exe="$4"

if ! locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
  echo "skipped: no ja_JP.UTF-8 locale (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8), which Wine needs to be Japanese"
  exit 77
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/d88lang.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
unset LC_ALL LC_MESSAGES LANGUAGE
"$wine" "$sample_exe" sample.d88 >/dev/null &&
  "$wine" "$sample_exe" --damaged damaged.d88 >/dev/null &&
  "$wine" "$sample_exe" --titled titled.d88 >/dev/null || {
  echo "the sets could not be made"
  exit 1
}

failures=()
fail() { failures+=("$*"); }

# run LANG PROGRAM ARGS...: the program's standard output and error, its
# line ends as Unix's, in out and err; its status in status.
run() {
  local lang="$1"
  shift
  LANG="$lang" "$wine" "$@" >out.crlf 2>err.crlf
  status=$?
  tr -d '\r' <out.crlf >out
  tr -d '\r' <err.crlf >err
}

# The ASCII words of a text meant to be Japanese that are not names: a run
# of letters, digits and underscores with two letters in a row, escapes
# (\xNN) left out first; the names are those every language says as they
# are, and the sets' files and titles.
english_words() {
  perl -ne '
    s/\\x[0-9A-Fa-f]{2}/ /g;
    for my $word (/[A-Za-z0-9_]+/g) {
      next unless $word =~ /[A-Za-z]{2}/;
      next if $word =~ /^(d88cut|d88info|D88|Disk|PROG|exe|ID|tracks|map|json|utf8|help|version|JSON|Shift_JIS|UTF|ASCII|Windows|ZIP|LZH|RAR|gzip|xNN|MUS[0-9]{2}|0x[0-9A-F]{2}|sample|damaged|titled|d88|missing|SAMPLE|DISK)$/;
      print "$word\n";
    }' "$@"
}

for view in "" "--utf8" "--tracks" "--map" "--tracks --map --utf8"; do
  # shellcheck disable=SC2086 # each view is its options
  run ja_JP.UTF-8 "$info_exe" $view sample.d88 damaged.d88 titled.d88
  [[ "$status" == 0 && ! -s err ]] || fail "d88info $view in Japanese: status $status, $(cat err)"
  words="$(english_words out | sort -u | tr '\n' ' ')"
  [[ -z "$words" ]] || fail "d88info $view in Japanese: English words: $words"
  japanese_lines="$(wc -l <out)"
  # shellcheck disable=SC2086
  run en_US.UTF-8 "$info_exe" $view sample.d88 damaged.d88 titled.d88
  [[ "$(wc -l <out)" == "$japanese_lines" ]] || fail "d88info $view: other lines in Japanese"
  grep -qx 'file damaged.d88: 348520 bytes, 1 image' out || fail "d88info $view in English"
done

run ja_JP.UTF-8 "$info_exe" damaged.d88
grep -qx 'ファイル damaged.d88: 348,520 バイト、イメージ 1 枚' out || fail "d88info's file line in Japanese"
grep -qx '  切り出し: 36 個中 33 個のファイルが完全' out || fail "d88info's cuts in Japanese"

# The errors it words, and the system's, from FormatMessage.
run ja_JP.UTF-8 "$info_exe" missing.d88
[[ "$status" == 1 ]] || fail "d88info missing.d88: status $status"
grep -q '^d88info: missing.d88: .*ファイル' err || fail "the system's words in Japanese: $(cat err)"
[[ -z "$(english_words err)" ]] || fail "d88info missing.d88 in Japanese: $(cat err)"
run en_US.UTF-8 "$info_exe" missing.d88
grep -qx 'd88info: missing.d88: No such file or directory' err || fail "in English: $(cat err)"
for args in "--bogus" "" "--help"; do
  # shellcheck disable=SC2086
  run ja_JP.UTF-8 "$info_exe" $args
  words="$(english_words out err | grep -vx bogus | sort -u | tr '\n' ' ')"
  [[ -z "$words" ]] || fail "d88info $args in Japanese: English words: $words"
  cat out err | grep -qP '[^\x00-\x7F]' || fail "d88info $args says nothing in Japanese"
done

# The JSON is English in every language.
run ja_JP.UTF-8 "$info_exe" --json --tracks sample.d88 damaged.d88 titled.d88
cp out japanese.json
run C.UTF-8 "$info_exe" --json --tracks sample.d88 damaged.d88 titled.d88
cmp -s out japanese.json || fail "d88info --json differs in Japanese"

# d88cut.exe: its help in Japanese, its messages as they are for everyone.
run ja_JP.UTF-8 "$cut_exe" --help
help="$(tail -n +2 out | iconv -f CP932 -t UTF-8)"
[[ "$help" == *"PROG と MUS00～MUS34"* ]] || fail "d88cut's help is not Japanese"
[[ -z "$(english_words <<<"$help")" ]] || fail "d88cut's help in Japanese: $(english_words <<<"$help")"
mkdir ja en
(cd ja && run ja_JP.UTF-8 "$cut_exe" ../damaged.d88 && cp out ../ja.out && cp err ../ja.err)
(cd en && run en_US.UTF-8 "$cut_exe" ../damaged.d88 && cp out ../en.out && cp err ../en.err)
cmp -s ja.out en.out && cmp -s ja.err en.err || fail "d88cut's messages differ by language"

if ((${#failures[@]})); then
  printf 'FAILED: %s\n' "${failures[@]}"
  exit 1
fi
echo "d88info.exe and d88cut.exe in Japanese and English under Wine: all rows passed"
