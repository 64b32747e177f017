// The maker's web site: base of the version file, crash upload, help and support pages.
#pragma once

#include <wx/string.h>

// The site's base address, ending with "/". The environment variable
// KESTRUN_SITE_URL replaces the built-in address (tests point it at a local server).
wxString SiteAddress();
