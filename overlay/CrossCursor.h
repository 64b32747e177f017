// The cross cursor built into the executable.
#pragma once

#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/string.h>

// The 32 x 32 cross: one-pixel arms on column and row 15 from 6 to 24, hot spot (15, 15).
// The toolkit cannot invert the screen under a cursor, so the cross is black with a
// white one-pixel outline, which shows on any background; all else is transparent.
wxImage CrossCursorImage();

// A cursor built into the executable by its resource name ("TAVCAPTURE_CURSOR_CROSS");
// an invalid cursor for an unknown name.
wxCursor LoadCursorResource(const wxString& name);
