#!/usr/bin/env bash
# The bash completion offers exactly the options `kanafix --help` lists,
# folders after options that take one, and PDF files and folders as inputs.
# usage: completion_test.sh KANAFIX COMPLETION_SCRIPT
set -euo pipefail
tool=$1
script=$2
fail() { echo "completion test: $*" >&2; exit 1; }
# shellcheck disable=SC1090
source "$script"
work=$(mktemp -d "${TMPDIR:-/tmp}/kanafix-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Completes the last word of the given command line; prints the candidates sorted.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _kanafix
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

# The options of --help: the leading words of its option lines (indented by
# two to six spaces), up to the first that is neither an option nor its
# upper-case value name.
help_options=$("$tool" --help | awk 'match($0, /^ +-/) && RLENGTH <= 7 {
    for (i = 1; i <= NF; i++) {
      word = $i; sub(/,$/, "", word)
      if (word ~ /^-/) print word; else if (word !~ /^[A-Z]+$/) break
    }
  }' | sort -u)
[ -n "$help_options" ] || fail "no options found in --help"
offered=$(complete_line kanafix -)
[ "$offered" = "$help_options" ] ||
  fail "options offered differ from --help: $(diff <(echo "$offered") <(echo "$help_options") | grep '^[<>]' | tr '\n' ' ')"
[ "$(complete_line kanafix --dry)" = "--dry-run" ] || fail "--dry does not complete to --dry-run"
[ "$(complete_line kanafix -j "")" = "$(printf '1\n2\n4\n8')" ] || fail "-j offers $(complete_line kanafix -j "" | tr '\n' ' ')"

mkdir -p "scans/sub dir" fixed
touch scans/a.pdf scans/B.PDF scans/notes.txt
expected=$(printf '%s\n' scans/B.PDF "scans/a.pdf" "scans/sub dir" | sort)
[ "$(complete_line kanafix -j 2 scans/)" = "$expected" ] || fail "inputs: $(complete_line kanafix scans/ | tr '\n' ' ')"
[ "$(complete_line kanafix -o scans/)" = "scans/sub dir" ] || fail "-o offers more than folders"
[ "$(complete_line kanafix --files-from scans/n)" = "scans/notes.txt" ] || fail "--files-from offers no list file"
# After "--" a word that starts with '-' is a file, not an option.
touch -- -odd.pdf
[ "$(complete_line kanafix -- -o)" = "-odd.pdf" ] || fail "after --: $(complete_line kanafix -- -o)"
echo "completion test: ok"
