#!/usr/bin/env bash
# Re-extracts the message template po/kestrun.pot from the code and the layouts and
# merges it into every po/*.po: new texts arrive untranslated, changed ones fuzzy,
# for the translators to complete (the catalogue test fails until they do).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/extract-messages.sh po/kestrun.pot
for po in po/*.po; do
  [ -e "$po" ] || continue
  msgmerge --quiet --update --backup=none "$po" po/kestrun.pot
  printf '%s: ' "$po"
  msgfmt --check --statistics --output-file=/dev/null "$po"
done
