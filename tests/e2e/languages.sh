#!/usr/bin/env bash
# The program speaks the user's language: started under each shipped language's
# locale, its main dialog answers the translated mnemonic of the Options button
# with the settings dialog under its translated title. Under Arabic and Hebrew,
# which have no catalogue, the texts stay English and the same keys work.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../i18n/locales.sh"
LOCALE_FOLDER="$E2E_SCRATCH/locales"

folder=$(fresh_program_folder)
export TEXTDOMAINDIR="$folder/locale"

# translated TEXT: TEXT in the current locale's language, from the program's catalogue.
translated() {
    gettext -d kestrun "$1"
}

# mnemonic_key TEXT: the key symbol of the letter that the "&" of TEXT marks.
mnemonic_key() {
    local text=$1 letter
    text=${text#*&}
    letter=${text:0:1}
    letter=${letter,,}
    case $letter in
        [a-z]) echo "$letter" ;;
        *) # a Russian letter: its X key symbol
            local cyrillic=(а:a б:be в:ve г:ghe д:de е:ie ё:io ж:zhe з:ze и:i й:shorti к:ka л:el
                м:em н:en о:o п:pe р:er с:es т:te у:u ф:ef х:ha ц:tse ч:che ш:sha щ:shcha
                ъ:hardsign ы:yeru ь:softsign э:e ю:yu я:ya) pair
            for pair in "${cyrillic[@]}"; do
                [ "${pair%%:*}" = "$letter" ] && echo "Cyrillic_${pair#*:}" && return
            done
            echo "$letter" ;;
    esac
}

for po in "$KESTRUN_SOURCE_DIR"/po/*.po ar he; do
    language=$(basename "$po" .po)
    use_locale "$(locale_of_language "$language")" || fail "no locale for $language"
    options=$(translated "&Options")
    settings=$(translated "Settings")
    case $language in
        ar | he) [ "$settings" = Settings ] || fail "$language has a catalogue: $settings" ;;
        *) [ "$settings" != Settings ] || fail "$language: \"Settings\" is not translated" ;;
    esac
    key=$(mnemonic_key "$options")
    start_kestrun "$folder/kestrun"
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
    press_keys_in "$id" "alt+$key"
    settings_id=$(wait_for_window "$settings" "$KESTRUN_PID") ||
        fail "$language: Alt+$key did not open \"$settings\""
    press_keys_in "$settings_id" Escape
    wait_until sh -c "! xdotool search --name '^$settings\$'" || fail "$language: settings stay open"
    kill -TERM "$KESTRUN_PID"
    wait_for_exit
    echo "$language ($LANG): Alt+$key opens \"$settings\""
done
echo "PASS"
