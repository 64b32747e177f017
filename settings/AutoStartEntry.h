// The XDG autostart desktop entry that starts the program at log-on.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// One argument of a desktop entry's Exec key, quoted when it holds a reserved
// character and with "%" doubled so it is never read as a field code.
wxString QuoteExecArgument(const wxString& argument);

// The whole text of the entry named "Kestrun" that runs `executable` with
// `arguments`; TryExec names the executable, so a moved or deleted program is
// skipped quietly at log-on.
wxString AutoStartEntry(const wxString& executable, const wxArrayString& arguments);

// The text to keep for the entry when the program (re)writes it: the fresh entry,
// unless `current` was switched off in the desktop's start-up settings ("Hidden"
// true or "X-GNOME-Autostart-enabled" false in its main group). That is the user's
// decision, so such an entry keeps every line but the command (Exec and TryExec).
wxString RefreshedAutoStartEntry(const wxString& current, const wxString& executable,
                                 const wxArrayString& arguments);
