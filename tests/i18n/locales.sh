# Locales for the translation tests, generated into the caller's folder
# LOCALE_FOLDER (no root, no change to the system): `. locales.sh`, then
# `use_locale ar_EG` makes the locale, points LOCPATH at it and sets LANG to it
# (ar_EG.UTF-8), with no LANGUAGE list or LC_* variable to override it.

# The system locale each catalogue's language runs in.
locale_of_language() {
    case $1 in
        *_*) echo "$1" ;;
        ja) echo ja_JP ;;
        *) echo "${1}_${1^^}" ;;
    esac
}

use_locale() {
    local name=$1
    : "${LOCALE_FOLDER:?set LOCALE_FOLDER to a scratch folder}"
    mkdir -p "$LOCALE_FOLDER"
    if [ ! -d "$LOCALE_FOLDER/$name.UTF-8" ]; then
        localedef --no-archive -i "$name" -f UTF-8 "$LOCALE_FOLDER/$name.UTF-8" >/dev/null 2>&1 ||
            [ -d "$LOCALE_FOLDER/$name.UTF-8" ] || { echo "cannot make the locale $name" >&2; return 1; }
    fi
    unset LANGUAGE LC_ALL LC_MESSAGES LC_CTYPE
    export LOCPATH=$LOCALE_FOLDER LANG=$name.UTF-8
}
