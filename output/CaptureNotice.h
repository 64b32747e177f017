// The notification after a capture: what it says and offers, and what each offer does.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <functional>

#include "platform/DesktopNotifier.h"

// Opens a capture again in the editor, from its notice. The program installs it where it
// has an editor (the layers above); without one the notice offers no Edit.
using NoticeEditor = std::function<void(const wxImage& picture)>;
// Returns the previous one; an empty editor takes Edit off the notices.
NoticeEditor SetNoticeEditor(NoticeEditor editor);

// The notice for a capture written to `savedPath` (empty when no file was written)
// and put on the clipboard or not; `editable` adds Edit. Without a thumbnail:
// CaptureThumbnail makes it.
platform::DesktopNotifier::Notice CaptureNotice(const wxString& savedPath, bool copied,
                                                bool editable = false);

// The picture made small enough for a notification (at most 256 pixels each way,
// proportions kept).
wxImage CaptureThumbnail(const wxImage& picture);

// Does what the notice's action `key` offers for the file at `savedPath`. Edit opens
// `picture`; where that is no longer held (not ok), the saved file.
void RunCaptureNoticeAction(const wxString& key, const wxString& savedPath,
                            const wxImage& picture = wxImage());

// Shows the notice for a finished capture when the settings ask for notifications.
void NotifyCapture(const wxImage& picture, const wxString& savedPath, bool copied);
