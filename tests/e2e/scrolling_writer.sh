#!/usr/bin/env bash
# A scrolling capture of a ten-page document in LibreOffice Writer, which draws its
# first scrolled page slowly: the wheel is taken for the means (it moves the pages), and
# the saved picture shows every line once and in order, page after page.
. "$(dirname "$0")/lib.sh"

command -v lowriter >/dev/null || fail "LibreOffice Writer is not installed (scripts/install-deps.sh)"
lines=500
document=$E2E_SCRATCH/lines.fodt
{
    cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="DejaVu Sans Mono"
 svg:font-family="'DejaVu Sans Mono'" style:font-pitch="fixed"/></office:font-face-decls>
<office:styles><style:default-style style:family="paragraph">
<style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/>
<style:text-properties style:font-name="DejaVu Sans Mono" fo:font-size="12pt" fo:color="#000000"/>
</style:default-style></office:styles>
<office:automatic-styles><style:page-layout style:name="page"><style:page-layout-properties
 fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm"
 fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout></office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="page"/>
</office:master-styles>
<office:body><office:text>
HEAD
    text_lines "$lines" '<text:p>%s</text:p>\n'
    echo '</office:text></office:body></office:document>'
} >"$document"

# A profile of its own: no first-start dialogs, no tool bars, rulers or status bar
# (only the menu bar stays), no spelling marks drawn in while the pages move. Its own
# X11 look, the same whether or not the GTK look is installed.
profile=$E2E_SCRATCH/libreoffice
mkdir -p "$profile/user"
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<oor:items xmlns:oor="http://openoffice.org/2001/registry">'
    prop() { echo "<item oor:path=\"$1\"><prop oor:name=\"$2\" oor:op=\"fuse\"><value>$3</value></prop></item>"; }
    prop /org.openoffice.Office.Common/Misc FirstRun false
    prop /org.openoffice.Office.Common/Misc ShowTipOfTheDay false
    prop /org.openoffice.Setup/Product ooSetupLastVersion 7.4
    prop /org.openoffice.Office.Linguistic/SpellChecking IsSpellAuto false
    prop /org.openoffice.Office.Writer/Layout/Window HorizontalRuler false
    prop /org.openoffice.Office.Writer/Layout/Window VerticalRuler false
    for bar in toolbar/standardbar toolbar/textobjectbar statusbar/statusbar; do
        echo "<item oor:path=\"/org.openoffice.Office.UI.WriterWindowState/UIElements/States\">" \
            "<node oor:name=\"private:resource/$bar\" oor:op=\"replace\">" \
            "<prop oor:name=\"Visible\" oor:op=\"fuse\"><value>false</value></prop></node></item>"
    done
    echo '</oor:items>'
} >"$profile/user/registrymodifications.xcu"
SAL_USE_VCLPLUGIN=gen lowriter -env:UserInstallation="file://$profile" --norestore --nologo \
    "$document" >"$E2E_SCRATCH/writer.log" 2>&1 &
E2E_PIDS+=($!)
window=$(E2E_TIMEOUT=180 wait_for_window "lines.fodt - LibreOffice Writer")
client_rect "$window"

start_scrolling_program 500
xdotool mousemove 1300 150
file=$(scrolling_capture_at $((CX + CW / 2)) $((CY + CH / 2)) 1 "the document")
# Only the pages' columns are read: the longest run of white in the rows of the first
# page (some pass between its lines; the grey around the pages, the sidebar's tabs and
# the menu bar lie outside it).
compare=$KESTRUN_BUILD_DIR/fixtures/png_compare
read -r from to < <("$compare" white "$file" $((CH / 2)) 40)
[ $((to - from)) -gt 400 ] || fail "no page in the picture (white columns $from to $to)"
# The lines begin at the pages' left margin (a caret may stand a pixel or two before the
# first): what begins elsewhere (the menu bar above the pages) is no line of the document.
"$compare" lines "$file" $((from + 2)) $((to - 2)) >"$E2E_SCRATCH/lines"
margin=$(awk '{ n[$2]++ } END { for (x in n) if (n[x] > n[best]) best = x; print best }' "$E2E_SCRATCH/lines")
awk -v margin="$margin" -v count="$lines" '
    $2 - margin <= 3 && margin - $2 <= 3 { w[n++] = $1 }
    END {
        if (n != count) { print n " lines, expected " count; exit 1 }
        for (k = 1; k < count; k++)
            if ((k % 40 == 0) != (w[k] < w[k - 1])) { print "line " k " out of order"; exit 1 }
    }' "$E2E_SCRATCH/lines" || fail "the document's lines are not each once and in order"
echo "ok: $("$KESTRUN_BUILD_DIR/fixtures/png_colours" "$file" 0 0 1 1 | head -1), $lines lines"
