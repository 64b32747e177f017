#!/usr/bin/env bash
# run-in-locale.sh LOCALE COMMAND...: runs COMMAND under LOCALE (as ar_EG), generated
# into a scratch folder for the run, with no LANGUAGE list to override it.
set -uo pipefail
. "$(dirname "$0")/locales.sh"
LOCALE_FOLDER=$(mktemp -d /tmp/kestrun-locales.XXXXXX)
trap 'rm -rf "$LOCALE_FOLDER"' EXIT
use_locale "$1" || exit 1
shift
"$@"
