#!/usr/bin/env bash
# Checks the manual pages in DIR against the program's own --help: a page for
# the program and for every command it lists, every option that a --help
# shows among the options of its page, and EXIT STATUS and EXAMPLES sections
# in every page. Usage: check-manual-pages.sh QUORLAN DIR
set -euo pipefail
quorlan=$1
dir=$2
failed=0

# The option names of a --help, one a line: "-q" and "--quiet" of
# "  -q,--quiet  Show no progress bar".
help_options() { sed -n 's/^  \(-[^ ]*\).*/\1/p' <<<"$1" | tr , '\n'; }

# The option names the OPTIONS section of a page gives, one a line: its
# tagged paragraphs' tags, without fonts, escapes or values.
page_options() {
  sed 's/\\-/-/g; s/\\f[BIRP]//g' <<<"$1" |
    awk '/^\.SH/ { options = ($0 == ".SH OPTIONS") }
         tag { n = split($1, names, ","); for (i = 1; i <= n; i++) print names[i] }
         { tag = options && $0 == ".TP" }'
}

check_page() {
  local page=$1 file=$dir/$1.1.gz
  shift
  if [ ! -f "$file" ]; then
    echo "$file is missing"
    failed=1
    return
  fi
  local roff
  roff=$(zcat "$file")
  local section
  for section in '.SH "EXIT STATUS"' '.SH EXAMPLES'; do
    grep -qxF "$section" <<<"$roff" || { echo "$page.1 has no ${section#.SH } section"; failed=1; }
  done
  local help shown option
  help=$("$quorlan" "$@" --help)
  shown=$(page_options "$roff")
  for option in $(help_options "$help"); do
    grep -qxF -- "$option" <<<"$shown" || {
      echo "$page.1 leaves out $option, which quorlan${*:+ $*} --help shows"
      failed=1
    }
  done
}

check_page quorlan
commands=$("$quorlan" --help | sed -n '/^Subcommands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || { echo "quorlan --help lists no commands"; exit 1; }
for command in $commands; do
  check_page "quorlan-$command" "$command"
done
exit $failed
