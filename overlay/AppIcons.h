// The application icons from the resource archive, for window icon bundles; shared
// by the overlay and the dialogs above it.
#pragma once

#include <wx/iconbndl.h>

// "EXID_ICON_APP_16", "EXID_ICON_APP_32" and "EXID_ICON_APP_48"; the ones the
// archive lacks are left out. Decoded once: the overlay opens on every capture, and
// decoding them each time delays it noticeably.
const wxIconBundle& AppIconBundle();
