// Every message box of the program goes through this seam, so tests answer boxes
// themselves instead of facing a modal dialog.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace platform {

// Shows one box (wxMessageBox style bits) over `parent` (may be null); returns the
// button pressed: wxOK, wxYES, wxNO or wxCANCEL.
using MessageBoxFunction =
    std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;

int ShowMessage(const wxString& text, const wxString& caption, long style,
                wxWindow* parent = nullptr);

// Replaces the box; returns the previous replacement. An empty function restores the
// real box.
MessageBoxFunction SetMessageBox(MessageBoxFunction replacement);

// Answers a message box or chooser that runs the native loop (`handle` is its
// window's) as if closed by its window button; false when it is none of those.
bool CancelNativeDialog(void* handle);

}  // namespace platform
