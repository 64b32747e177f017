// Message boxes of the application core, behind a seam: tests record them instead
// of facing a modal box.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// Shows one message box (wxMessageBox style bits) over the parent (may be null);
// returns the button pressed (wxOK, wxYES, wxNO, wxCANCEL).
using AppMessageBox =
    std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;

int ShowAppMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent);

// Replaces the message box; returns the previous function. An empty function
// restores the real message box.
AppMessageBox SetAppMessageBox(AppMessageBox replacement);
