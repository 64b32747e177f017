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
