#!/usr/bin/env bash
# Every message catalogue in po/ is well formed and complete against the texts the
# code and the layouts have now (extracted afresh, so a text added without
# `make po` and a translation fails here): no untranslated or fuzzy entry, format
# directives matching the English ones, mnemonics marked where the English has one.
set -uo pipefail
source_dir=${KESTRUN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$source_dir/scripts/extract-messages.sh" "$tmp/kestrun.pot" || exit 1

failed=0
count=0
for po in "$source_dir"/po/*.po; do
  language=$(basename "$po" .po)
  count=$((count + 1))
  msgmerge --quiet --no-fuzzy-matching --output-file="$tmp/$language.po" "$po" "$tmp/kestrun.pot"
  if ! stats=$(LC_ALL=C msgfmt --check --check-format --check-accelerators=\& --statistics \
    --output-file=/dev/null "$tmp/$language.po" 2>&1); then
    echo "$language: not well formed:"; echo "$stats"; failed=1; continue
  fi
  # Obsolete entries are texts the program no longer has.
  if grep -q '^#~ msgid' "$tmp/$language.po"; then
    echo "$language: texts the program no longer has (run make po):"
    grep '^#~ msgid' "$tmp/$language.po"; failed=1
  fi
  case $stats in
    *untranslated* | *fuzzy*) echo "$language: incomplete: $stats"; failed=1 ;;
    *) echo "$language: $stats" ;;
  esac
done
[ "$count" -gt 0 ] || { echo "no catalogue in $source_dir/po"; exit 1; }
exit $failed
