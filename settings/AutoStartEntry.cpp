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

// The key and value of a "key=value" line (blanks around "=" allowed); false for
// anything else.
bool SplitEntryLine(const wxString& line, wxString& key, wxString& value) {
    const int equals = line.Find('=');
    // Find gives -1 when there is no "=", and 0 means an empty key, so both are rejected, as is
    // any line starting with "#".
    if (equals <= 0 || line.StartsWith("#")) return false;
    key = line.Left(equals).Trim();
    // Trim(false) strips the left side and Trim() the right, so "Hidden = true" yields the value
    // "true".
    value = line.Mid(equals + 1).Trim(false).Trim();
    return true;
}

}  // namespace

wxString QuoteExecArgument(const wxString& argument) {
    static const wxString reserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument is still quoted, so it stays a separate word: "" becomes a pair of double
    // quotes.
    bool quote = argument.empty();
    for (wxUniChar c : argument)
        if (reserved.Find(c) != wxNOT_FOUND) quote = true;
    wxString out;
    if (quote) out += '"';
    for (wxUniChar c : argument) {
        // Only these four characters are escaped, and only inside quotes: `a "b"` becomes `"a
        // \"b\""`.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
        // "%" is doubled whether or not the argument is quoted: "50%" becomes "50%%".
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

wxString RefreshedAutoStartEntry(const wxString& current, const wxString& executable,
                                 const wxArrayString& arguments) {
    const wxString fresh = AutoStartEntry(executable, arguments);
    wxArrayString lines = wxSplit(current, '\n', '\0');
    bool inMain = false, switchedOff = false;
    for (const wxString& line : lines) {
        wxString key, value;
        // A group header switches inMain, so keys in other groups never count. Values must match
        // exactly, so "True" does not switch the entry off.
        if (line.StartsWith("["))
            inMain = line.Strip(wxString::both) == "[Desktop Entry]";
        else if (inMain && SplitEntryLine(line, key, value))
            switchedOff |= (key == "Hidden" && value == "true") ||
                           (key == "X-GNOME-Autostart-enabled" && value == "false");
    }
    if (!switchedOff) return fresh;

    // The fresh entry's command lines replace the old ones in place.
    wxString exec, tryExec;
    // The fresh entry holds exactly one Exec line and one TryExec line, and "TryExec=" does not
    // start with "Exec=".
    for (const wxString& line : wxSplit(fresh, '\n', '\0')) {
        if (line.StartsWith("Exec=")) exec = line;
        if (line.StartsWith("TryExec=")) tryExec = line;
    }
    inMain = false;
    bool execDone = false, tryExecDone = false;
    size_t mainHeader = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        wxString key, value;
        if (lines[i].StartsWith("[")) {
            inMain = lines[i].Strip(wxString::both) == "[Desktop Entry]";
            // A repeated main group keeps its last header, and keys are replaced in every copy.
            if (inMain) mainHeader = i;
        } else if (inMain && SplitEntryLine(lines[i], key, value)) {
            if (key == "Exec") {
                lines[i] = exec;
                execDone = true;
            } else if (key == "TryExec") {
                lines[i] = tryExec;
                tryExecDone = true;
            }
        }
    }
    // Without a main group, the missing command lines are not added.
    if (mainHeader < lines.size()) {
        if (!tryExecDone) lines.Insert(tryExec, mainHeader + 1);
        // Inserted after TryExec at the same index, Exec ends up first, directly below the header.
        if (!execDone) lines.Insert(exec, mainHeader + 1);
    }
    return wxJoin(lines, '\n', '\0');
}
