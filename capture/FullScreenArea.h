// Which part of the desk a full-screen capture takes: every monitor, the one under
// the pointer, or one asked for by its number.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

// The area of the root (of size `root`, device pixels) a full-screen capture takes.
// `number` >= 0 asks for that monitor of `monitors` (the primary first, then as the
// server lists them); otherwise `choice` (a FullScreenMonitor value) decides, the
// pointer (null when unknown: the primary monitor then) picking the monitor under it.
// Without monitors the whole root counts as one. False, with the reason in `problem`,
// when the monitor asked for does not exist.
bool FullScreenArea(int choice, int number, const std::vector<wxRect>& monitors,
                    const wxPoint* pointer, const wxSize& root, wxRect& area, wxString& problem);
