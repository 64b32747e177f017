#!/usr/bin/env bash
# The program speaks the user's language: started under each shipped language's
# locale, its main dialog answers the translated mnemonic of the Options button
# with the settings dialog under its translated title. Under Arabic and Hebrew,
# which have no catalogue, the texts stay English and the same keys work. The
# command line answers in the language too (--help, a mistake), and in English
# when LANGUAGE or LC_ALL asks for C (LANGUAGE is heeded under C.UTF-8).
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

# The command line, before any display: the first and last parts of --help and the
# error for an unknown option, each as the catalogue translates the English text.
english_help=$(LANGUAGE=C LC_ALL=C.UTF-8 "$folder/kestrun" --help)
usage=$(head -2 <<<"$english_help")$'\n'
exit_status=$(tail -2 <<<"$english_help")$'\n'
[ "${usage:0:15}" = "Usage: kestrun " ] || fail "--help in English starts: $usage"
# check_command_line LANGUAGE_NAME: --help and a mistake in the current locale's
# language (English where it has no catalogue).
check_command_line() {
    local language=$1 help err status=0 expected
    help=$(DISPLAY= "$folder/kestrun" --help) || fail "$language: --help failed"
    for part in "$usage" "$exit_status"; do
        expected=$(translated "$part")
        grep -qxF -- "$(head -1 <<<"$expected")" <<<"$help" ||
            fail "$language: --help lacks \"$(head -1 <<<"$expected")\": $help"
    done
    err=$(DISPLAY= "$folder/kestrun" --nonsense 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 2 ] || fail "$language: --nonsense: exit status $status"
    # shellcheck disable=SC2059 # the catalogue's text is the format
    expected="kestrun: $(printf "$(translated "unknown option '%s'")" --nonsense)"
    [ "$(head -1 <<<"$err")" = "$expected" ] ||
        fail "$language: --nonsense said \"$err\", expected \"$expected\""
    [ "$(tail -1 <<<"$err")" = "$(translated "Try 'kestrun --help' for more information.")" ] ||
        fail "$language: no translated hint after the error: $err"
    echo "$language ($LANG, LANGUAGE=${LANGUAGE-}): $(head -1 <<<"$err")"
}
for po in "$KESTRUN_SOURCE_DIR"/po/*.po; do
    language=$(basename "$po" .po)
    use_locale "$(locale_of_language "$language")" || fail "no locale for $language"
    [ "$(translated "unknown option '%s'")" != "unknown option '%s'" ] ||
        fail "$language: the catalogue does not translate the unknown option's error"
    check_command_line "$language"
    [ "$(DISPLAY= "$folder/kestrun" --help)" != "$english_help" ] ||
        fail "$language: --help is in English"
    # LANGUAGE=C asks for the program's own texts, as for every gettext program.
    LANGUAGE=C check_command_line "$language, LANGUAGE=C"
    [ "$(LANGUAGE=C DISPLAY= "$folder/kestrun" --help)" = "$english_help" ] ||
        fail "$language: --help under LANGUAGE=C is not in English"
    # A C locale in LC_ALL wins over LANG (the manual page is made so).
    LC_ALL=C.UTF-8 check_command_line "$language, LC_ALL=C.UTF-8"
    # C.UTF-8 is not the plain C locale: LANGUAGE is heeded under it, as gettext does.
    LANGUAGE=$language LC_ALL=C.UTF-8 check_command_line "$language, LANGUAGE under C.UTF-8"
    [ "$(LANGUAGE=$language LC_ALL=C.UTF-8 DISPLAY= "$folder/kestrun" --help)" != "$english_help" ] ||
        fail "$language: --help under LANGUAGE=$language LC_ALL=C.UTF-8 is in English"
done

# key_on_keyboard KEYSYM: puts KEYSYM on a key of the keyboard map, on a free key
# code for the rest of the script, unless a key already has it. A symbol missing from
# the map is typed by xdotool through a spare key bound for that instant only and taken
# back at once; the program reads the map anew after such a change, and a late read
# saw the key without its symbol (Alt+Cyrillic_a then missed now and then).
bound_codes=()
key_on_keyboard() {
    xmodmap -pke | grep -qw -- "$1" && return 0
    local code
    code=$(xmodmap -pke | awk 'NF == 3 { code = $2 } END { print code }')
    [ -n "$code" ] || fail "no free key code for $1"
    xmodmap -e "keycode $code = $1"
    bound_codes+=("$code")
    wait_until sh -c "xmodmap -pke | grep -qw -- '$1'" || fail "$1 did not come on a key"
}
# The display's keyboard map is as before for the scripts after this one.
unbind_codes() {
    local code
    for code in "${bound_codes[@]}"; do xmodmap -e "keycode $code =" || true; done
    e2e_cleanup
}
trap unbind_codes EXIT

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
    # On the keyboard before the program reads its map.
    key_on_keyboard "$key"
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
