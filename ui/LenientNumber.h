// Reading a typed number the forgiving way the dialogs use.
#pragma once

#include <wx/string.h>

// Leading white space skipped, an optional sign, then the digits up to the first
// other character; no digits give 0. Values beyond the int range are clamped.
int LenientNumber(const wxString& text);
