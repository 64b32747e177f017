// The notification after a capture: its text, thumbnail and actions.
#include "output/CaptureNotice.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>

#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

namespace {
constexpr int kThumbnailSide = 256;
}  // namespace

platform::DesktopNotifier::Notice CaptureNotice(const wxString& savedPath, bool copied) {
    platform::DesktopNotifier::Notice notice;
    notice.title = _("Screen captured");
    if (savedPath.empty()) {
        if (copied) notice.body = _("Copied to the clipboard");
        return notice;
    }
    notice.body = wxFileName(savedPath).GetFullName();
    // A click on the notice opens the picture, as its first button does.
    notice.actions = {{"default", _("Open")},
                      {"open", _("Open")},
                      {"show-in-folder", _("Show in folder")},
                      {"copy-path", _("Copy path")}};
    return notice;
}

wxImage CaptureThumbnail(const wxImage& picture) {
    if (!picture.IsOk()) return wxImage();
    const int width = picture.GetWidth(), height = picture.GetHeight();
    const double scale = std::min(1.0, double(kThumbnailSide) / std::max(width, height));
    const int w = std::max(1, int(width * scale + 0.5)), h = std::max(1, int(height * scale + 0.5));
    if (w == width && h == height) return picture.Copy();
    return picture.Scale(w, h, wxIMAGE_QUALITY_BOX_AVERAGE);
}

void RunCaptureNoticeAction(const wxString& key, const wxString& savedPath) {
    if (savedPath.empty()) return;
    if (key == "default" || key == "open") {
        platform::Get().OpenFile(savedPath);
    } else if (key == "show-in-folder") {
        platform::Notifier().ShowInFileManager(savedPath);
    } else if (key == "copy-path" && wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(savedPath));
        wxTheClipboard->Close();
    }
}

void NotifyCapture(const wxImage& picture, const wxString& savedPath, bool copied) {
    if (!Settings().notifyAfterCapture) return;
    platform::DesktopNotifier::Notice notice = CaptureNotice(savedPath, copied);
    if (notice.body.empty()) return;  // nothing went anywhere
    notice.thumbnail = CaptureThumbnail(picture);
    platform::Notifier().Show(
        notice, [savedPath](const wxString& key) { RunCaptureNoticeAction(key, savedPath); });
}
