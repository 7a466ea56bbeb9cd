# info_golden.sh MODE GOLDEN SCRATCH BUILD [SETTING...] [-- EMULATOR...]
#
# d88info's every view of the sample, damaged and titled sets, the fuzz
# seeds and the costly files (made by the build's d88sample, d88seeds and
# d88costly into SCRATCH), with its errors, run with no language setting
# but the SETTINGs given (NAME=VALUE), held to the golden files in GOLDEN:
# whole texts of the sets and seeds, the SHA-256 of the costly files' texts
# and of every JSON document (standard output and status). MODE:
#   write   writes GOLDEN from this build (as it was made from the build
#           before the tools spoke Japanese: only a change meant to change
#           the English text writes it again)
#   check   the texts and the JSON must be the golden ones
#   json    the JSON alone must be (it is English in every language)
set -eu
mode="$1" golden="$2" scratch="$3" build="$(cd "$4" && pwd)"
shift 4
settings=()
while (($#)) && [[ "$1" != -- ]]; do settings+=("$1"); shift; done
(($#)) && shift
emulator=("$@")

rm -rf "$scratch"
mkdir -p "$scratch/in/seeds" "$scratch/in/costly" "$scratch/out"
"${emulator[@]}" "$build/d88sample" "$scratch/in/sample.d88"
"${emulator[@]}" "$build/d88sample" --damaged "$scratch/in/damaged.d88"
"${emulator[@]}" "$build/d88sample" --titled "$scratch/in/titled.d88"
"${emulator[@]}" "$build/d88seeds" "$scratch/in/seeds"
"${emulator[@]}" "$build/d88costly" --info "$scratch/in/costly"

# run OUT ARGS...: d88info's standard output, standard error and status,
# one after the other in OUT, under the settings alone. Where STREAMS is
# "out", standard error is left out: the JSON is the same in every
# language, what the errors say is not.
run() {
  local out="$1" status=0
  shift
  {
    echo "\$ d88info $*"
    (cd "$scratch/in" &&
      env -u LC_ALL -u LC_MESSAGES -u LANG "${settings[@]}" "${emulator[@]}" "$build/d88info" "$@" \
        2>"$scratch/err") || status=$?
    if [[ "${STREAMS:-}" != out ]]; then
      echo "[stderr]"
      cat "$scratch/err"
    fi
    echo "[status $status]"
  } >>"$out"
}

text_views=("" "--utf8" "--tracks" "--map" "--tracks --map --utf8")
json_views=("--json" "--json --tracks")
inputs=(sample.d88 damaged.d88 titled.d88)
for seed in "$scratch"/in/seeds/*.d88; do inputs+=("seeds/$(basename "$seed")"); done
for costly in "$scratch"/in/costly/*.d88; do inputs+=("costly/$(basename "$costly")"); done

digests="$scratch/out/digests.txt"
: >"$digests"
for input in "${inputs[@]}"; do
  name="$(basename "$input" .d88)"
  if [[ "$mode" != json ]]; then
    for view in "${text_views[@]}"; do
      # shellcheck disable=SC2086 # each view is its options
      run "$scratch/out/$name.txt" $view "$input"
    done
    # The costly files' texts are megabytes: their digests stand for them.
    if [[ "$input" == costly/* ]]; then
      echo "$(sha256sum <"$scratch/out/$name.txt" | cut -d' ' -f1) $name.txt" >>"$digests"
      rm "$scratch/out/$name.txt"
    fi
  fi
  for view in "${json_views[@]}"; do
    : >"$scratch/json"
    # shellcheck disable=SC2086
    STREAMS=out run "$scratch/json" $view "$input"
    echo "$(sha256sum <"$scratch/json" | cut -d' ' -f1) $name $view" >>"$digests"
  done
done
if [[ "$mode" != json ]]; then
  errors="$scratch/out/errors.txt"
  run "$errors" --help
  run "$errors"
  run "$errors" --bogus sample.d88
  run "$errors" missing.d88
  run "$errors" seeds
  run "$errors" sample.d88 damaged.d88 titled.d88 missing.d88
  # Standard output that takes nothing (a full disk).
  echo "\$ d88info sample.d88 >/dev/full" >>"$errors"
  status=0
  (cd "$scratch/in" && env -u LC_ALL -u LC_MESSAGES -u LANG "${settings[@]}" "${emulator[@]}" \
    "$build/d88info" sample.d88 >/dev/full 2>>"$errors") || status=$?
  echo "[status $status]" >>"$errors"
fi

case "$mode" in
  write)
    rm -rf "$golden"
    mkdir -p "$golden"
    cp "$scratch"/out/* "$golden/"
    ;;
  check)
    diff -r "$golden" "$scratch/out" | head -40
    diff -rq "$golden" "$scratch/out" >/dev/null
    ;;
  json)
    grep -- ' --json' "$golden/digests.txt" >"$scratch/golden_json"
    diff "$scratch/golden_json" "$digests" | head -20
    cmp -s "$scratch/golden_json" "$digests"
    ;;
  *)
    echo "info_golden.sh: no mode $mode" >&2
    exit 2
    ;;
esac
rm -rf "$scratch"
