// Builds the window icon bundle from the archive's application icons.
#include "ui/AppIcons.h"

#include <wx/xrc/xmlres.h>

wxIconBundle AppIconBundle() {
    wxIconBundle bundle;
    for (const char* name : {"EXID_ICON_APP_16", "EXID_ICON_APP_32", "EXID_ICON_APP_48"}) {
        wxIcon icon = wxXmlResource::Get()->LoadIcon(name);
        if (icon.IsOk()) bundle.AddIcon(icon);
    }
    return bundle;
}
