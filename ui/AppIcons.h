// The application icons from the resource archive, for window icon bundles.
#pragma once

#include <wx/iconbndl.h>

// "EXID_ICON_APP_16", "EXID_ICON_APP_32" and "EXID_ICON_APP_48"; the ones the
// archive lacks are left out.
wxIconBundle AppIconBundle();
