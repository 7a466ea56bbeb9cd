# Shared by the stages: installs Debian packages that are missing and
# records a stage's summary line.

# ci_install PACKAGE...: installs those of the packages not yet installed.
ci_install() {
  local need=()
  local package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || need+=("$package")
  done
  if ((${#need[@]})); then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
  fi
}

# ci_summary TEXT: one line of the run's closing summary.
ci_summary() {
  echo "$*" >>"$D88CUT_CI_SUMMARY"
}

# ci_ctest_summary STAGE LOG: the passed/total line of a ctest log.
ci_ctest_summary() {
  local line
  line="$(grep -E '% tests passed' "$2" | tail -n 1)"
  ci_summary "$1: ${line:-no test result}"
}
