// Desktop-entry text for the log-on start, with the Exec quoting rules.
#include "settings/AutoStartEntry.h"

namespace {

// The string-value escapes every desktop-entry value goes through (applied after
// Exec quoting, so a literal backslash inside quotes ends up as four).
wxString EscapeValue(const wxString& value) {
    wxString out;
    for (wxUniChar c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

wxString QuoteExecArgument(const wxString& argument) {
    static const wxString reserved = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = argument.empty();
    for (wxUniChar c : argument)
        if (reserved.Find(c) != wxNOT_FOUND) quote = true;
    wxString out;
    if (quote) out += '"';
    for (wxUniChar c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
        if (c == '%') out += '%';
    }
    if (quote) out += '"';
    return out;
}

wxString AutoStartEntry(const wxString& executable, const wxArrayString& arguments) {
    wxString exec = QuoteExecArgument(executable);
    for (const wxString& argument : arguments) exec += " " + QuoteExecArgument(argument);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kestrun\n"
           "Comment=Morvane Screen Capture\n"
           "TryExec=" +
           EscapeValue(executable) +
           "\n"
           "Exec=" +
           EscapeValue(exec) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}
