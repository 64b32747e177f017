// The control an archive layout names, looked up below a window with its type checked.
#pragma once

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

// Null when no window of that name and type is below `parent` (or is it).
template <typename T>
T* FindControl(const wxWindow* parent, const char* name) {
    return dynamic_cast<T*>(parent->FindWindow(XRCID(name)));
}
