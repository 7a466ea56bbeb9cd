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
trap 'exec 9>&- 2>/dev/null; rm -rf "$scratch"' EXIT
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
limit="timeout --foreground 120"

# start_alone RECORDING COMMAND: COMMAND on a console of its own, in the
# background, with its keyboard held by this script (fd 9) until
# press_key.
start_alone() {
  rm -f "$scratch/keys"
  mkfifo "$scratch/keys"
  script -qfec "$limit $2" /dev/null <"$scratch/keys" >"$1" 2>&1 &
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

# on_console RECORDING COMMAND: COMMAND on a console, its keyboard empty;
# yields its exit status.
on_console() {
  timeout 150 script -qfec "$limit $2" /dev/null </dev/null >"$1" 2>&1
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

# expect_cut DIR: DIR holds the 36 files of the sample set's disk 1, as a
# plain run cuts them, besides the files named after it.
expect_cut() {
  local dir="$1"
  shift
  local name
  for name in "$scratch/reference"/*; do
    cmp -s "$name" "$dir/$(basename "$name")" || fail "$dir/$(basename "$name") is not the cut's"
  done
  local count
  count="$(find "$dir" -maxdepth 1 -type f | wc -l)"
  [[ "$count" == $((36 + $#)) ]] || fail "$dir holds $count files, $((36 + $#)) expected"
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

prompt="何かキーを押すとウィンドウを閉じます."

# --- The rows -----------------------------------------------------------

# Two files dropped on d88cut.exe, in two folders: each is cut beside
# itself, the window names the folder and waits for a key.
row_two_files_dropped() {
  local first_dir="$scratch/drop/ディスク A" second_dir="$scratch/drop2"
  mkdir -p "$first_dir" "$second_dir" "$scratch/started_in"
  cp "$scratch/set.d88" "$first_dir/Game.d88"
  cp "$scratch/set.d88" "$second_dir/Second.d88"
  local first second
  first="$(winpath "$first_dir/Game.d88")"
  second="$(winpath "$second_dir/Second.d88")"
  cd "$scratch/started_in" || return
  start_alone "$scratch/dropped.screen" "'$wine' '$cut_exe' '$first' '$second'"
  cd - >/dev/null || return
  wait_for_text "$scratch/dropped.screen" "$prompt" || fail "no key was asked for"
  still_waiting || fail "the window did not wait for a key"
  press_key || fail "exit status $? after a whole cut"
  expect_screen "$scratch/dropped.screen" "$(
    echo "$first"
    echo "書き込み先: $(winpath "$first_dir")"
    cut_lines
    echo
    echo "$second"
    echo "書き込み先: $(winpath "$second_dir")"
    cut_lines
    echo
    echo "$prompt"
  )"
  expect_cut "$first_dir" Game.d88
  expect_cut "$second_dir" Second.d88
  [[ -z "$(ls -A "$scratch/started_in")" ]] || fail "files were written where it was started"
}

# d88cut.exe double-clicked: how to use it, then it waits.
row_double_clicked() {
  mkdir -p "$scratch/clicked"
  cd "$scratch/clicked" || return
  start_alone "$scratch/clicked.screen" "'$wine' '$cut_exe'"
  cd - >/dev/null || return
  wait_for_text "$scratch/clicked.screen" "$prompt" || fail "no key was asked for"
  still_waiting || fail "the window did not wait for a key"
  press_key
  local status=$?
  [[ "$status" == 1 ]] || fail "exit status $status, 1 expected"
  local usage
  usage="$(shown "$scratch/clicked.screen" | head -n 1)"
  [[ "$usage" =~ ^Usage:\ .*d88cut\.exe\ \[d88file\]$ ]] || fail "first line: $usage"
  expect_screen "$scratch/clicked.screen" "$(
    echo "$usage"
    echo "D88 ファイルをこのプログラムのアイコンにドロップしてください."
    echo
    echo "$prompt"
  )"
  [[ -z "$(ls -A "$scratch/clicked")" ]] || fail "files were written"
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

# d88info from cmd: a path in Japanese reads as itself, and the screen
# shows what its output into a file holds.
row_info_from_cmd() {
  local dir="$scratch/info/ディスク"
  mkdir -p "$dir"
  cp "$scratch/set.d88" "$dir/セット.d88"
  local path
  path="$(winpath "$dir/セット.d88")"
  "$wine" "$info_exe" "$path" >"$scratch/info.out" 2>&1
  on_console "$scratch/info.screen" "'$wine' cmd /c '$(winpath "$info_exe")' '$path'" ||
    fail "exit status $?"
  head -n 1 "$scratch/info.out" | grep -qF "file $path: " || fail "the captured output names no $path"
  expect_screen "$scratch/info.screen" "$(tr -d '\r' <"$scratch/info.out")"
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
mkdir -p "$scratch/reference"
(cd "$scratch/reference" && "$wine" "$cut_exe" "$(winpath "$scratch/set.d88")" >"$scratch/reference.out") ||
  { echo "the plain run failed" >&2; exit 1; }

for row in row_two_files_dropped row_double_clicked row_from_cmd row_output_redirected \
  row_info_from_cmd row_seam_on_a_console; do
  "$row"
  echo "ran $row"
done

if ((${#failures[@]})); then
  printf '%s\n' "${failures[@]}" >&2
  exit 1
fi
echo "all rows passed"
