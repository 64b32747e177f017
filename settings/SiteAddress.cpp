// The site's base address, from the environment or built in.
#include "settings/SiteAddress.h"

#include <wx/utils.h>

wxString SiteAddress() {
    wxString address;
    if (!wxGetEnv("KESTRUN_SITE_URL", &address) || address.empty())
        address = "https://www.morvane.com/";
    if (!address.EndsWith("/")) address += "/";
    return address;
}
