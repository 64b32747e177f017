// Message boxes of the capture output, behind a seam: tests record them instead of
// facing a modal box.
#pragma once

#include <wx/string.h>

#include <functional>

// Shows one message box (wxMessageBox style bits) without a parent; returns the
// button the user pressed (wxOK, wxYES, wxNO, wxCANCEL).
using MessageBoxFunction =
    std::function<int(const wxString& text, const wxString& caption, long style)>;

int ShowOutputMessage(const wxString& text, const wxString& caption, long style);

// Replaces the message box; returns the previous function. An empty function
// restores the real message box.
MessageBoxFunction SetOutputMessageBox(MessageBoxFunction replacement);
