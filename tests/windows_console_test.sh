#!/usr/bin/env bash
# The Windows programs on a console, under Wine, as a person meets them.
# A program run by script on a pseudo-terminal is alone on a console of
# its own, as one started from Explorer is; run by cmd there, it shares
# cmd's console. What the console shows comes back on the pseudo-terminal,
# mixed with cursor-control sequences, which are taken out before the
# text is compared.
#
#   windows_console_test.sh WINE TESTS_EXE D88CUT_EXE D88INFO_EXE D88SAMPLE_EXE
#
# Each row is a function; every row runs, and the failures are listed at
# the end.
set -uo pipefail
wine="$1"
tests_exe="$2"
cut_exe="$3"
info_exe="$4"
sample_exe="$5"

# Wine writes the console's text to the terminal in the locale's
# character set.
export LC_ALL=C.UTF-8
scratch="$(mktemp -d "${TMPDIR:-/tmp}/d88con.XXXXXX")"
# The views a row mounts (read-only, failing) go first, however the run
# ends.
trap 'exec 9>&- 2>/dev/null; umount "$scratch/read_only_view" 2>/dev/null;
  fusermount3 -u "$scratch/failing_view" 2>/dev/null; rm -rf "$scratch"' EXIT
# A key given to a program that has ended already is lost, not fatal.
trap '' PIPE

# A path as Windows programs under Wine spell it (Z: is /).
winpath() {
  local path="$1"
  printf 'Z:%s' "${path//\//\\}"
}

# The text of a screen recording: cursor moves forward as spaces, every
# other control sequence and the carriage returns left out, and the blank
# lines at the end.
shown() {
  perl -pe 's/\e\[(\d*)C/" " x ($1||1)/ge; s/\e\][^\a]*\a//g; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g' "$1" |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

# The time limit leaves the program in the terminal's foreground process
# group (--foreground). Without it, timeout puts the program in a group of
# its own, and started by sh (script's shell where SHELL is unset, as
# under CI) the console then never gets a key: every wait for one hangs.
# The terminal is made wide enough for every line: a line wider than the
# console comes back drawn twice, once as it runs over and once whole.
limit="stty cols 250 rows 50 2>/dev/null; timeout --foreground 120"

# start_alone RECORDING COMMAND: COMMAND on a console of its own, in the
# background, with its keyboard held by this script (fd 9) until
# press_key.
start_alone() {
  rm -f "$scratch/keys"
  mkfifo "$scratch/keys"
  script -qfec "$limit $lang_env $2" /dev/null <"$scratch/keys" >"$1" 2>&1 &
  console_pid=$!
  exec 9>"$scratch/keys"
}

# wait_for_text RECORDING TEXT: until the screen shows TEXT; false when the
# program ended, or a minute went by, without it.
wait_for_text() {
  local i
  for ((i = 0; i < 600; i++)); do
    if shown "$1" | grep -qF -- "$2"; then return 0; fi
    kill -0 "$console_pid" 2>/dev/null || break
    sleep 0.1
  done
  shown "$1" | grep -qF -- "$2"
}

# still_waiting: the program has not ended on its own a moment after its
# last line.
still_waiting() {
  sleep 1
  kill -0 "$console_pid" 2>/dev/null
}

# press_key: a key on the console's keyboard; yields the program's exit
# status.
press_key() {
  printf 'x' >&9 2>/dev/null
  exec 9>&-
  wait "$console_pid"
}

# until_key RECORDING COMMAND [DIR]: COMMAND alone on a console (started
# in DIR, by default here) until it has asked for a key and still waits a
# moment later, then the key; yields its exit status.
until_key() {
  local back="$PWD"
  cd "${3:-.}" || return
  start_alone "$1" "$2"
  cd "$back" || return
  wait_for_text "$1" "$prompt" || fail "no key was asked for"
  still_waiting || fail "the window did not wait for a key"
  press_key
}

# on_console RECORDING COMMAND: COMMAND on a console, its keyboard empty;
# yields its exit status.
on_console() {
  timeout 150 script -qfec "$limit $lang_env $2" /dev/null </dev/null >"$1" 2>&1
}

failures=()
fail() {
  failures+=("$row: $*")
  echo "FAILED $row: $*" >&2
}

# expect_screen RECORDING EXPECTED: the whole screen, line by line.
expect_screen() {
  if ! diff <(printf '%s\n' "$2") <(shown "$1") >"$scratch/diff"; then
    fail "the screen differs (< expected, > shown):"
    cat "$scratch/diff" >&2
  fi
}

# expect_cut DIR [REFERENCE]: DIR holds exactly the files a plain run
# cut into REFERENCE (by default the sample set's 36 files of disk 1).
expect_cut() {
  local dir="$1" reference="${2:-$scratch/reference}"
  if ! diff <(ls -A "$reference") <(ls -A "$dir") >"$scratch/diff"; then
    fail "$dir holds other names than a plain run's (< expected, > found):"
    cat "$scratch/diff" >&2
    return
  fi
  local name
  for name in "$reference"/*; do
    cmp -s "$name" "$dir/$(basename "$name")" || fail "$dir/$(basename "$name") is not the cut's"
  done
}

# expect_names DIR NAME...: DIR holds these names and no other.
expect_names() {
  local dir="$1"
  shift
  local wanted
  wanted="$(printf '%s\n' "$@" | LC_ALL=C sort)"
  [[ "$(ls -A "$dir" | LC_ALL=C sort)" == "$wanted" ]] ||
    fail "$dir holds $(ls -A "$dir" | tr '\n' '|'), not $(tr '\n' '|' <<<"$wanted")"
}

# What a plain run over the sample set shows: disk 1 and its 36 cuts,
# then disks 2 to 4.
cut_lines() {
  echo "Disk 1 を認識しました."
  echo "cutting ... PROG"
  local k
  for ((k = 0; k < 35; k++)); do printf 'cutting ... MUS%02d\n' "$k"; done
  echo "Disk 2 を認識しました."
  echo "Disk 3 を認識しました."
  echo "Disk 4 を認識しました."
}

# The window's own words are in the user's language: Wine takes it from
# the locale (LC_ALL), Japanese from ja_JP.UTF-8 where that locale is
# there (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8).
prompt_en="Press any key to close the window."
prompt_ja="何かキーを押すとウィンドウを閉じます."
has_japanese=
if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then has_japanese=1; fi

# speak en|ja: the language the rows after it start the programs in, and
# the prompt they wait for; false (the row skips, saying why) where a
# Japanese Windows cannot be had.
speak() {
  if [[ "$1" == ja ]]; then
    if [[ -z "$has_japanese" ]]; then
      echo "skipped $row in Japanese: no ja_JP.UTF-8 locale here (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)"
      return 1
    fi
    lang_env="env LC_ALL=ja_JP.UTF-8"
    prompt="$prompt_ja"
  else
    lang_env="env LC_ALL=C.UTF-8"
    prompt="$prompt_en"
  fi
}
speak en
drop_hint="Drop a D88 file on this program's icon."

# The line that closes a dropped file's cut: its name, how many of the 36
# files were written, and to which folder (as Windows spells it), in the
# language spoken.
written_line() {
  if [[ "$prompt" == "$prompt_ja" ]]; then
    echo "$1: 36 個中 $2 個のファイルを $3 に書き込みました."
  else
    echo "$1: $2 of 36 files written to $3"
  fi
}

# --- The rows -----------------------------------------------------------

# Two files dropped on d88cut.exe, in two folders, by a Japanese user:
# each is cut into a folder named after it beside it, the window names
# the folder once files went into it, ends with a line for each and the
# total, in Japanese, and waits for a key.
row_two_files_dropped() {
  speak ja || return
  local first_dir="$scratch/drop/ディスク A" second_dir="$scratch/drop2"
  mkdir -p "$first_dir" "$second_dir" "$scratch/started_in"
  cp "$scratch/set.d88" "$first_dir/Game.d88"
  cp "$scratch/set.d88" "$second_dir/Second.d88"
  local first second
  first="$(winpath "$first_dir/Game.d88")"
  second="$(winpath "$second_dir/Second.d88")"
  until_key "$scratch/dropped.screen" "'$wine' '$cut_exe' '$first' '$second'" \
    "$scratch/started_in" || fail "exit status $? after a whole cut"
  expect_screen "$scratch/dropped.screen" "$(
    echo "$first"
    cut_lines
    echo "書き込み先: $(winpath "$first_dir/Game")"
    echo
    echo "$second"
    cut_lines
    echo "書き込み先: $(winpath "$second_dir/Second")"
    echo
    written_line Game.d88 36 "$(winpath "$first_dir/Game")"
    written_line Second.d88 36 "$(winpath "$second_dir/Second")"
    echo "2 個のファイル: 完全 2 個"
    echo
    echo "$prompt"
  )"
  expect_cut "$first_dir/Game"
  expect_cut "$second_dir/Second"
  expect_names "$first_dir" Game.d88 Game
  expect_names "$second_dir" Second.d88 Second
  [[ -z "$(ls -A "$scratch/started_in")" ]] || fail "files were written where it was started"
}

# Two images dropped from one folder, the second damaged (its PROG, MUS04
# and MUS06 cannot be read whole): each image's files in a folder of its
# own, none of the first's among the second's.
row_two_images_from_one_folder() {
  local dir="$scratch/one_folder"
  mkdir -p "$dir"
  cp "$scratch/set.d88" "$dir/Game A.d88"
  cp "$scratch/damaged.d88" "$dir/Game B.d88"
  local a b
  a="$(winpath "$dir/Game A.d88")"
  b="$(winpath "$dir/Game B.d88")"
  until_key "$scratch/one_folder.screen" "'$wine' '$cut_exe' '$a' '$b'" || fail "exit status $?"
  expect_cut "$dir/Game A"
  expect_cut "$dir/Game B" "$scratch/reference_damaged"
  expect_names "$dir" "Game A.d88" "Game B.d88" "Game A" "Game B"
  shown "$scratch/one_folder.screen" | tail -n 7 >"$scratch/one_folder.end"
  expect_screen "$scratch/one_folder.end" "$(
    written_line "Game A.d88" 36 "$(winpath "$dir/Game A")"
    written_line "Game B.d88" 33 "$(winpath "$dir/Game B")"
    echo "  not on the image: PROG, MUS04"
    echo "  read in part, not written: MUS06"
    echo "2 files: 1 whole, 1 in part"
    echo
    echo "$prompt"
  )"
}

# A file one of whose files cannot be written (a folder stands under
# MUS07 in its folder), then a whole one: the first's line counts 35 of
# 36, says why MUS07 was not written, and comes last, and its failure
# makes the status 1; the second's counts all 36, as if it had been
# dropped alone.
row_write_failure_then_a_whole_file() {
  local dir="$scratch/write_failure"
  mkdir -p "$dir/Game/MUS07"
  cp "$scratch/set.d88" "$dir/Game.d88"
  cp "$scratch/set.d88" "$dir/Second.d88"
  local w
  w="$(winpath "$dir")"
  until_key "$scratch/write_failure.screen" "'$wine' '$cut_exe' '$w\\Game.d88' '$w\\Second.d88'"
  local status=$?
  [[ "$status" == 1 ]] || fail "exit status $status, 1 expected"
  shown "$scratch/write_failure.screen" | grep -qxF "MUS07 を書き込めません." ||
    fail "the file that could not be written was not named"
  shown "$scratch/write_failure.screen" | tail -n 6 >"$scratch/write_failure.end"
  expect_screen "$scratch/write_failure.end" "$(
    written_line Second.d88 36 "$w\\Second"
    written_line Game.d88 35 "$w\\Game"
    echo "  a folder stands under the name, not written: MUS07"
    echo "2 files: 1 whole, 1 in part"
    echo
    echo "$prompt"
  )"
  expect_cut "$dir/Second"
  [[ "$(ls -A "$dir/Game" | wc -l)" == 36 && -d "$dir/Game/MUS07" ]] ||
    fail "$dir/Game holds $(ls -A "$dir/Game" | wc -l) entries, 35 files and MUS07 expected"
}

# Paths relative to where it was started, as a shortcut, Win+R or start
# give them: each names its file from there, however many folders were
# entered before it. a\b\y.d88 stands where b\y.d88 would lead from a.
row_relative_paths() {
  local start="$scratch/relative/start"
  mkdir -p "$start/a/b" "$start/b"
  cp "$scratch/set.d88" "$start/a/x.d88"
  cp "$scratch/set.d88" "$start/b/y.d88"
  cp "$scratch/damaged.d88" "$start/a/b/y.d88"
  cp "$scratch/set.d88" "$scratch/relative/z.d88"
  until_key "$scratch/relative.screen" "'$wine' '$cut_exe' 'a\\x.d88' 'b\\y.d88' '..\\z.d88'" \
    "$start" || fail "exit status $?"
  expect_cut "$start/a/x"
  expect_cut "$start/b/y"
  expect_cut "$scratch/relative/z"
  expect_names "$start/a/b" y.d88
  shown "$scratch/relative.screen" | tail -n 6 >"$scratch/relative.end"
  expect_screen "$scratch/relative.end" "$(
    written_line x.d88 36 "$(winpath "$start/a/x")"
    written_line y.d88 36 "$(winpath "$start/b/y")"
    written_line z.d88 36 "$(winpath "$scratch/relative/z")"
    echo "3 files: 3 whole"
    echo
    echo "$prompt"
  )"
  shown "$scratch/relative.screen" | grep -qxF "$(winpath "$start/b/y.d88")" ||
    fail "b\\y.d88 was not named in full"
}

# One line for each way a dropped file can end: cut; no D88 file at all;
# not there at all; a file standing under its folder's name; a second
# file whose folder would be the first's (game.D88 beside game.d88, one
# folder for both where names are told apart regardless of case); an
# archive; no disk 1 in a D88 file. Nothing is written for the last six,
# no folder made for them stays, and none is named.
row_closing_lines() {
  local dir="$scratch/endings"
  mkdir -p "$dir"
  cp "$scratch/set.d88" "$dir/game.d88"
  cp "$scratch/set.d88" "$dir/game.D88"
  printf 'not an image\n' >"$dir/notes.d88"
  cp "$scratch/set.d88" "$dir/taken.d88"
  printf 'a file\n' >"$dir/taken"
  printf 'PK\003\004' >"$dir/set.zip"
  head -c 2000 /dev/zero >>"$dir/set.zip"
  # Disks 2 to 4 of the sample set: disk 1 is its first 348,848 bytes.
  tail -c +348849 "$scratch/set.d88" >"$dir/disk2.d88"
  local w
  w="$(winpath "$dir")"
  until_key "$scratch/endings.screen" \
    "'$wine' '$cut_exe' '$w\\game.d88' '$w\\notes.d88' '$w\\gone.d88' '$w\\taken.d88' '$w\\game.D88' '$w\\set.zip' '$w\\disk2.d88'"
  local status=$?
  [[ "$status" == 1 ]] || fail "exit status $status, 1 expected"
  expect_cut "$dir/game"
  expect_names "$dir" game.d88 game.D88 notes.d88 taken.d88 taken game set.zip disk2.d88
  shown "$scratch/endings.screen" | grep -F "書き込み先: " >"$scratch/endings.named"
  expect_screen "$scratch/endings.named" "書き込み先: $w\\game"
  shown "$scratch/endings.screen" | tail -n 10 >"$scratch/endings.end"
  expect_screen "$scratch/endings.end" "$(
    written_line game.d88 36 "$w\\game"
    echo "notes.d88: nothing written: not a D88 file"
    echo "gone.d88: the file could not be opened: it is not there"
    echo "taken.d88: nothing written: $w\\taken is a file"
    echo "game.D88: nothing written: $w\\game is another dropped file's folder"
    echo "set.zip: a ZIP archive: unpack it and give the D88 file inside"
    echo "disk2.d88: nothing written: no disk 1 in it"
    echo "7 files: 1 whole, 6 with nothing written"
    echo
    echo "$prompt"
  )"
}

# Names holding characters that turn or hide the line they stand in: an
# override that would show "evil", U+202E, "gpj.d88" as a picture's name,
# a zero-width space that would make "zw", U+200B, "sp.d88" look like
# zwsp.d88, a line separator in a file that is not there. Each of their
# bytes shows as \xNN in every line that names the file or its folder, as
# d88info shows them; the folders keep the names as they are.
row_format_characters_in_names() {
  local dir="$scratch/format_characters"
  local evil=$'evil\u202egpj' zw=$'zw\u200bsp' gone=$'gone\u2028.d88'
  mkdir -p "$dir"
  cp "$scratch/set.d88" "$dir/$evil.d88"
  cp "$scratch/set.d88" "$dir/$zw.d88"
  local w
  w="$(winpath "$dir")"
  until_key "$scratch/format_characters.screen" \
    "'$wine' '$cut_exe' '$w\\$evil.d88' '$w\\$zw.d88' '$w\\$gone'"
  local status=$?
  [[ "$status" == 1 ]] || fail "exit status $status, 1 expected"
  local evil_shown='evil\xE2\x80\xAEgpj' zw_shown='zw\xE2\x80\x8Bsp' gone_shown='gone\xE2\x80\xA8.d88'
  expect_screen "$scratch/format_characters.screen" "$(
    echo "$w\\$evil_shown.d88"
    cut_lines
    echo "書き込み先: $w\\$evil_shown"
    echo
    echo "$w\\$zw_shown.d88"
    cut_lines
    echo "書き込み先: $w\\$zw_shown"
    echo
    echo "$w\\$gone_shown"
    echo "ファイルをオープンできません."
    echo
    written_line "$evil_shown.d88" 36 "$w\\$evil_shown"
    written_line "$zw_shown.d88" 36 "$w\\$zw_shown"
    echo "$gone_shown: the file could not be opened: it is not there"
    echo "3 files: 2 whole, 1 with nothing written"
    echo
    echo "$prompt"
  )"
  expect_cut "$dir/$evil"
  expect_cut "$dir/$zw"
  expect_names "$dir" "$evil.d88" "$zw.d88" "$evil" "$zw"
}

# A folder that cannot be written to (a read-only view of it, which binds
# root as well): one plain line, no 36 failures, nothing written.
row_read_only_folder() {
  local dir="$scratch/read_only" view="$scratch/read_only_view"
  mkdir -p "$dir" "$view"
  cp "$scratch/set.d88" "$dir/game.d88"
  if ! mount --bind "$dir" "$view" 2>/dev/null; then
    echo "skipped $row: no read-only view can be mounted here (needs root and mount)"
    return
  fi
  if ! mount -o remount,bind,ro "$view" 2>/dev/null; then
    umount "$view"
    echo "skipped $row: the view could not be made read-only"
    return
  fi
  local w
  w="$(winpath "$view")"
  until_key "$scratch/read_only.screen" "'$wine' '$cut_exe' '$w\\game.d88'"
  local status=$?
  umount "$view"
  [[ "$status" == 1 ]] || fail "exit status $status, 1 expected"
  local line="game.d88: nothing written: $w\\game cannot be written to"
  expect_screen "$scratch/read_only.screen" "$(
    echo "$w\\game.d88"
    echo "$line"
    echo
    echo "$line"
    echo
    echo "$prompt"
  )"
  expect_names "$dir" game.d88
}

# A dropped file whose first header cannot be read (a FUSE file system
# over its folder, tests/failing_fs.py, fails the read with EIO; its
# folder stands there already, the view being read-only): the window says
# the file cannot be read, and its closing line says so, not that there
# is no disk 1; the folder, which got nothing, is not named.
row_file_that_cannot_be_read() {
  local source="$scratch/failing_source" view="$scratch/failing_view"
  if [[ ! -w /dev/fuse ]] || ! command -v fusermount3 >/dev/null ||
    ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
    echo "skipped $row: no failing FUSE file system here (needs /dev/fuse, fusermount3 and python3-fusepy)"
    return
  fi
  mkdir -p "$source/game" "$view"
  cp "$scratch/set.d88" "$source/game.d88"
  /usr/bin/python3 "$(dirname "$0")/failing_fs.py" "$source" "$view" --fail 0-688 >/dev/null 2>&1 &
  local server=$! i
  for ((i = 0; i < 100; i++)); do
    [[ -e "$view/game.d88" ]] && break
    sleep 0.1
  done
  local w
  w="$(winpath "$view")"
  until_key "$scratch/unread.screen" "'$wine' '$cut_exe' '$w\\game.d88'"
  local status=$?
  fusermount3 -u "$view"
  wait "$server"
  [[ "$status" == 1 ]] || fail "exit status $status, 1 expected"
  expect_screen "$scratch/unread.screen" "$(
    echo "$w\\game.d88"
    echo "ファイルを読み込めません."
    echo
    echo "game.d88: nothing written: the file could not be read"
    echo
    echo "$prompt"
  )"
  expect_names "$source/game"
}

# Game.d88 dropped, then replaced by a damaged copy (its PROG, MUS04 and
# MUS06 cannot be read whole) and dropped again: 33 new files, and the
# window names the three that still hold the first image's files, in the
# user's language; exit 0.
row_second_drop() {
  local language
  for language in ja en; do
    speak "$language" || continue
    local dir="$scratch/second_drop_$language"
    mkdir -p "$dir"
    cp "$scratch/set.d88" "$dir/Game.d88"
    local w
    w="$(winpath "$dir")"
    until_key "$scratch/second_drop_$language.first" "'$wine' '$cut_exe' '$w\\Game.d88'" ||
      fail "exit status $? of the first drop ($language)"
    cp "$scratch/damaged.d88" "$dir/Game.d88"
    until_key "$scratch/second_drop_$language.screen" "'$wine' '$cut_exe' '$w\\Game.d88'" ||
      fail "exit status $? of the second drop ($language)"
    shown "$scratch/second_drop_$language.screen" | tail -n 6 >"$scratch/second_drop_$language.end"
    if [[ "$language" == ja ]]; then
      expect_screen "$scratch/second_drop_$language.end" "$(
        written_line Game.d88 33 "$w\\Game"
        echo "  イメージにないファイル: PROG、MUS04"
        echo "  一部しか読み込めないため書き込まなかったファイル: MUS06"
        echo "  前のファイルのまま残っているもの: PROG、MUS04、MUS06"
        echo
        echo "$prompt"
      )"
    else
      expect_screen "$scratch/second_drop_$language.end" "$(
        written_line Game.d88 33 "$w\\Game"
        echo "  not on the image: PROG, MUS04"
        echo "  read in part, not written: MUS06"
        echo "  still the older file under the name: PROG, MUS04, MUS06"
        echo
        echo "$prompt"
      )"
    fi
    local name
    for name in PROG MUS04 MUS06; do
      cmp -s "$scratch/reference/$name" "$dir/Game/$name" || fail "$name is not the first image's"
    done
    for name in MUS00 MUS05 MUS34; do
      cmp -s "$scratch/reference_damaged/$name" "$dir/Game/$name" ||
        fail "$name is not the second image's"
    done
  done
  speak en
}

# Thirty files dropped at once, the first two no D88 file and a ZIP
# archive, on a console of 120 by 30 as Windows opens one (tmux): what the
# window shows at the end names both, with why, above the total.
row_thirty_files_on_one_screen() {
  if ! command -v tmux >/dev/null; then
    echo "skipped $row: no tmux here"
    return
  fi
  local dir="$scratch/thirty" args=() i
  mkdir -p "$dir"
  head -c 2000 /dev/zero | tr '\0' '\377' >"$dir/01 noise.d88"
  { printf 'PK\003\004'; head -c 2000 /dev/zero; } >"$dir/02 set.zip"
  args+=("'$(winpath "$dir/01 noise.d88")'" "'$(winpath "$dir/02 set.zip")'")
  for ((i = 3; i <= 30; i++)); do
    cp "$scratch/set.d88" "$dir/$(printf '%02d' "$i").d88"
    args+=("'$(winpath "$dir/$(printf '%02d' "$i").d88")'")
  done
  local session="d88con$$"
  tmux new-session -d -s "$session" -x 120 -y 30 \
    "$lang_env '$wine' '$cut_exe' ${args[*]}; echo status \$?; sleep 600"
  for ((i = 0; i < 1200; i++)); do
    tmux capture-pane -p -t "$session" | grep -qF "$prompt" && break
    sleep 0.1
  done
  tmux capture-pane -p -t "$session" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' | tail -n 5 \
    >"$scratch/thirty.end"
  tmux send-keys -t "$session" x
  for ((i = 0; i < 100; i++)); do
    tmux capture-pane -p -t "$session" | grep -q '^status ' && break
    sleep 0.1
  done
  tmux capture-pane -p -t "$session" | grep -qx 'status 0' || fail "exit status not 0"
  tmux kill-session -t "$session" 2>/dev/null
  expect_screen "$scratch/thirty.end" "$(
    echo "01 noise.d88: nothing written: not a D88 file"
    echo "02 set.zip: a ZIP archive: unpack it and give the D88 file inside"
    echo "30 files: 28 whole, 2 with nothing written"
    echo
    echo "$prompt"
  )"
}

# d88info.exe with several files dropped on it, two of which cannot be
# shown: their error lines again at the end, above the prompt, in the
# user's language.
row_info_repeats_its_errors() {
  local language
  for language in en ja; do
    speak "$language" || continue
    local dir="$scratch/info_errors_$language"
    mkdir -p "$dir"
    cp "$scratch/set.d88" "$dir/a.d88"
    local w
    w="$(winpath "$dir")"
    until_key "$scratch/info_errors_$language.screen" \
      "'$wine' '$info_exe' '$w\\gone1.d88' '$w\\a.d88' '$w\\gone2.d88'"
    local status=$?
    [[ "$status" == 1 ]] || fail "exit status $status, 1 expected ($language)"
    local again="Not shown, again:"
    [[ "$language" == ja ]] && again="表示できなかったもの (再掲):"
    shown "$scratch/info_errors_$language.screen" | tail -n 5 >"$scratch/info_errors_$language.end"
    expect_screen "$scratch/info_errors_$language.end" "$(
      echo "$again"
      echo "d88info: $w\\gone1.d88: No such file or directory"
      echo "d88info: $w\\gone2.d88: No such file or directory"
      echo
      echo "$prompt"
    )"
  done
  speak en
}

# d88cut.exe double-clicked: how to use it, under its own name, then it
# waits.
row_double_clicked() {
  mkdir -p "$scratch/clicked"
  until_key "$scratch/clicked.screen" "'$wine' '$cut_exe'" "$scratch/clicked"
  local status=$?
  [[ "$status" == 1 ]] || fail "exit status $status, 1 expected"
  expect_screen "$scratch/clicked.screen" "$(
    echo "Usage: d88cut [d88file]"
    echo "$drop_hint"
    echo
    echo "$prompt"
  )"
  [[ -z "$(ls -A "$scratch/clicked")" ]] || fail "files were written"
}

# Win+R or a shortcut with /? or --version, no shell to ask it of: the
# help or the version, as from a shell, then the wait; no file is read.
row_help_with_no_shell() {
  mkdir -p "$scratch/help"
  until_key "$scratch/help.screen" "'$wine' '$cut_exe' '/?'" "$scratch/help" ||
    fail "exit status $? after /?"
  until_key "$scratch/version.screen" "'$wine' '$cut_exe' --version" "$scratch/help" ||
    fail "exit status $? after --version"
  local help
  help="$(shown "$scratch/help.screen")"
  [[ "$(head -n 1 <<<"$help")" == "Usage: d88cut [d88file]" ]] || fail "help starts: $(head -n 1 <<<"$help")"
  grep -qF -- "--version       show the version and exit" <<<"$help" || fail "no help shown"
  [[ "$(tail -n 2 <<<"$help")" == "$(printf '\n%s' "$prompt")" ]] || fail "the help ends: $(tail -n 2 <<<"$help")"
  local version
  version="$(shown "$scratch/version.screen" | head -n 1)"
  [[ "$version" =~ ^d88cut\ [0-9]+\.[0-9]+ ]] || fail "version line: $version"
  [[ -z "$(ls -A "$scratch/help")" ]] || fail "files were written"
}

# d88info.exe with a file dropped on it: its report, then it waits; the
# path, with a backslash before an x, as Windows writes it. Double-clicked:
# the usage, how to give it a file, and the wait.
row_info_waits() {
  local dir="$scratch/info_waits/xiao"
  mkdir -p "$dir"
  cp "$scratch/set.d88" "$dir/x1.d88"
  local path
  path="$(winpath "$dir/x1.d88")"
  "$wine" "$info_exe" "$path" >"$scratch/info_waits.out" 2>&1
  until_key "$scratch/info_waits.screen" "'$wine' '$info_exe' '$path'" || fail "exit status $?"
  head -n 1 "$scratch/info_waits.out" | grep -qF "file $path: " || fail "the output names no $path"
  expect_screen "$scratch/info_waits.screen" "$(
    tr -d '\r' <"$scratch/info_waits.out"
    echo
    echo "$prompt"
  )"
  until_key "$scratch/info_clicked.screen" "'$wine' '$info_exe'"
  local status=$?
  [[ "$status" == 2 ]] || fail "exit status $status after a double-click, 2 expected"
  expect_screen "$scratch/info_clicked.screen" "$(
    echo "d88info: no file given"
    echo "Usage: d88info [OPTION]... FILE..."
    echo "$drop_hint"
    echo
    echo "$prompt"
  )"
}

# From cmd, on the console cmd shares: the messages read as Japanese on a
# console of code page 437, the files go to the current directory, and
# nothing waits.
row_from_cmd() {
  mkdir -p "$scratch/from_cmd"
  (cd "$scratch/from_cmd" &&
    on_console "$scratch/cmd.screen" "'$wine' cmd /c '$(winpath "$cut_exe")' '$(winpath "$scratch/set.d88")'")
  local status=$?
  [[ "$status" == 0 ]] || fail "exit status $status"
  expect_screen "$scratch/cmd.screen" "$(cut_lines)"
  expect_cut "$scratch/from_cmd"
}

# Alone on a console, but its output redirected into a file: a run as
# from any shell, the bytes in the file exactly as captured elsewhere.
row_output_redirected() {
  mkdir -p "$scratch/redirected"
  (cd "$scratch/redirected" &&
    on_console "$scratch/redirected.screen" \
      "'$wine' '$cut_exe' '$(winpath "$scratch/set.d88")' > '$scratch/redirected.out'")
  local status=$?
  [[ "$status" == 0 ]] || fail "exit status $status"
  cmp -s "$scratch/reference.out" "$scratch/redirected.out" ||
    fail "the redirected messages are not the captured bytes"
  expect_cut "$scratch/redirected"
}

# d88info from cmd: a path in Japanese reads as itself on the console;
# into a file its text is in the console's code page, as cmd's own
# commands write it, so that type shows it as the console did: for a
# Japanese user code page 932, for another (code page 437) the path's
# characters escaped as \xNN, which type shows as they are.
row_info_from_cmd() {
  local language
  for language in ja en; do
    speak "$language" || continue
    local dir="$scratch/info_$language/ディスク"
    mkdir -p "$dir"
    cp "$scratch/set.d88" "$dir/セット.d88"
    local path escaped
    path="$(winpath "$dir/セット.d88")"
    escaped="$(winpath "$scratch/info_$language")\\\\xE3\\x83\\x87\\xE3\\x82\\xA3\\xE3\\x82\\xB9\\xE3\\x82\\xAF\\\\xE3\\x82\\xBB\\xE3\\x83\\x83\\xE3\\x83\\x88.d88"
    on_console "$scratch/info_$language.screen" "'$wine' cmd /c '$(winpath "$info_exe")' '$path'" ||
      fail "exit status $? ($language)"
    (cd "$dir" && on_console "$scratch/info_$language.typed" \
      "'$wine' cmd /c '$(winpath "$info_exe")' '$path' '>' out.txt '&' type out.txt") ||
      fail "exit status $? of the run into a file ($language)"
    if [[ "$language" == ja ]]; then
      expect_screen "$scratch/info_$language.typed" "$(shown "$scratch/info_$language.screen")"
    else
      expect_screen "$scratch/info_$language.typed" "$(shown "$scratch/info_$language.screen" |
        sed "s|$(sed 's/[\\.]/\\&/g' <<<"$path")|$(sed 's/[\\.&]/\\&/g' <<<"$escaped")|")"
    fi
    shown "$scratch/info_$language.screen" | head -n 1 | grep -qF "file $path: " ||
      fail "the screen names no $path ($language)"
  done
}

# d88info writing into a pipe whose reader has gone (head having read
# what it wanted): the lost-output message, in words, and status 1.
row_closed_pipe() {
  local path args=() i
  path="$(winpath "$scratch/set.d88")"
  for ((i = 0; i < 40; i++)); do args+=("$path"); done
  { "$wine" "$info_exe" --tracks "${args[@]}" 2>"$scratch/pipe.err"; echo $? >"$scratch/pipe.status"; } |
    head -c 100 >/dev/null
  [[ "$(cat "$scratch/pipe.status")" == 1 ]] || fail "exit status $(cat "$scratch/pipe.status"), 1 expected"
  cmp -s <(printf 'd88info: standard output: Broken pipe\r\n') "$scratch/pipe.err" ||
    fail "standard error: $(cat -v "$scratch/pipe.err")"
}

# The seam's own tests that need a console (windows_seam_test.cpp), with
# the test program alone on one.
row_seam_on_a_console() {
  on_console "$scratch/seam.screen" \
    "env D88CUT_ON_CONSOLE=1 '$wine' '$tests_exe' --gtest_color=no --gtest_filter=*OnConsole*"
  local status=$?
  if [[ "$status" != 0 ]]; then
    fail "exit status $status:"
    shown "$scratch/seam.screen" >&2
  fi
  shown "$scratch/seam.screen" | grep -q '^\[  PASSED  \] [1-9]' || fail "no test ran"
}

# --- The run ------------------------------------------------------------

"$wine" "$sample_exe" "$(winpath "$scratch/set.d88")" >/dev/null ||
  { echo "d88sample.exe failed" >&2; exit 1; }
"$wine" "$sample_exe" --damaged "$(winpath "$scratch/damaged.d88")" >/dev/null ||
  { echo "d88sample.exe --damaged failed" >&2; exit 1; }
mkdir -p "$scratch/reference" "$scratch/reference_damaged"
(cd "$scratch/reference" && "$wine" "$cut_exe" "$(winpath "$scratch/set.d88")" >"$scratch/reference.out") ||
  { echo "the plain run failed" >&2; exit 1; }
(cd "$scratch/reference_damaged" && "$wine" "$cut_exe" "$(winpath "$scratch/damaged.d88")" >/dev/null 2>&1) ||
  { echo "the plain run over the damaged disk failed" >&2; exit 1; }

for row in row_two_files_dropped row_two_images_from_one_folder \
  row_write_failure_then_a_whole_file row_relative_paths row_closing_lines \
  row_format_characters_in_names row_read_only_folder \
  row_file_that_cannot_be_read row_second_drop row_thirty_files_on_one_screen \
  row_info_repeats_its_errors row_double_clicked row_help_with_no_shell row_info_waits \
  row_from_cmd row_output_redirected row_info_from_cmd row_closed_pipe row_seam_on_a_console; do
  speak en
  "$row"
  echo "ran $row"
done

if ((${#failures[@]})); then
  printf '%s\n' "${failures[@]}" >&2
  exit 1
fi
echo "all rows passed"
