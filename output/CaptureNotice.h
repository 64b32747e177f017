// The notification after a capture: what it says and offers, and what each offer does.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "platform/DesktopNotifier.h"

// The notice for a capture written to `savedPath` (empty when no file was written)
// and put on the clipboard or not. Without a thumbnail: CaptureThumbnail makes it.
platform::DesktopNotifier::Notice CaptureNotice(const wxString& savedPath, bool copied);

// The picture made small enough for a notification (at most 256 pixels each way,
// proportions kept).
wxImage CaptureThumbnail(const wxImage& picture);

// Does what the notice's action `key` offers for the file at `savedPath`.
void RunCaptureNoticeAction(const wxString& key, const wxString& savedPath);

// Shows the notice for a finished capture when the settings ask for notifications.
void NotifyCapture(const wxImage& picture, const wxString& savedPath, bool copied);
