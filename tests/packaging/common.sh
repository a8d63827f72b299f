# Shared by the packaging tests: sourced, not run.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What an install holds, relative to its prefix: $1 is ON when the window is built.
expected_files() {
  {
    echo bin/mirebay-headless
    echo share/doc/mirebay-exporter/README.md
    echo share/doc/mirebay-exporter/changelog.gz
    echo share/doc/mirebay-exporter/copyright
    echo share/man/man1/mirebay-headless.1.gz
    if [ "$1" = ON ]; then
      echo bin/mirebay-exporter
      echo share/applications/mirebay-exporter.desktop
      echo share/icons/hicolor/scalable/apps/mirebay-exporter.svg
      echo share/man/man1/mirebay-exporter.1.gz
    fi
  } | sort
}

# Fails unless the listing on stdin is exactly the expected set; $1 names what was listed.
same_files() {
  local what=$1 expected=$2 actual
  actual=$(sort)
  if [ "$actual" != "$expected" ]; then
    echo "$what differs from the expected files (- expected, + $what):" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "$what"
  fi
}
