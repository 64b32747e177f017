#!/usr/bin/env bash
# Writes the message template (the .pot) of every translatable text to the file named:
# the _() texts of the code and the labels of the dialog layouts. The layouts go
# through wxrc, which knows which of their properties the toolkit translates and
# hands over each text exactly as the toolkit looks it up (mnemonics, "\n", entities).
set -euo pipefail
out=${1:?usage: extract-messages.sh OUTPUT.pot}
case $out in /*) ;; *) out=$PWD/$out ;; esac
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Each layout's texts as C code under the layout's own name, so that the template
# names resources/main.xrc and not a temporary file.
mkdir -p "$tmp/resources"
for xrc in resources/*.xrc; do
  wxrc --gettext "$xrc" --output="$tmp/$xrc"
done
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' \
  ':!:tests/*' ':!:bench/*' | sort)
xgettext --language=C++ --from-code=UTF-8 --directory="$tmp" --directory=. \
  --keyword=_ --keyword=wxTRANSLATE --keyword=wxPLURAL:1,2 \
  --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --keyword=wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3 \
  --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
  --package-name=kestrun --copyright-holder=Morvane --msgid-bugs-address=support@morvane.com \
  --output="$out" resources/*.xrc "${sources[@]}"
