// Builds the window icon bundle from the archive's application icons.
#include "overlay/AppIcons.h"

#include <wx/xrc/xmlres.h>

const wxIconBundle& AppIconBundle() {
    // Kept to the end of the process: never destroyed after the toolkit has shut down.
    static wxIconBundle& bundle = *new wxIconBundle;
    if (bundle.IsEmpty()) {
        for (const char* name : {"EXID_ICON_APP_16", "EXID_ICON_APP_32", "EXID_ICON_APP_48"}) {
            // Asked first, so that a missing icon is no error message.
            if (!wxXmlResource::Get()->GetResourceNode(name)) continue;
            wxIcon icon = wxXmlResource::Get()->LoadIcon(name);
            if (icon.IsOk()) bundle.AddIcon(icon);
        }
    }
    return bundle;
}
