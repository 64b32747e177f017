// The notification after a capture: its text, thumbnail and actions.
#include "output/CaptureNotice.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

namespace {
constexpr int kThumbnailSide = 256;
// Pixels averaged across and down for each of a large picture's thumbnail.
constexpr int kThumbnailSamples = 4;
// Notices that no server closes must not keep every full-size capture alive: the
// last few keep theirs for Edit, older ones fall back to their saved file.
constexpr size_t kHeldPictures = 3;

NoticeEditor& InstalledEditor() {
    static NoticeEditor editor;
    return editor;
}

// The picture of a recent notice, shared with its action handler.
std::weak_ptr<const wxImage> HoldForNotice(const wxImage& picture) {
    static std::deque<std::shared_ptr<const wxImage>> held;
    if (held.size() >= kHeldPictures) held.pop_front();
    held.push_back(std::make_shared<const wxImage>(picture));
    return held.back();
}

void EditFromNotice(const wxString& savedPath, const wxImage& picture) {
    const NoticeEditor& editor = InstalledEditor();
    if (!editor) return;
    if (picture.IsOk()) return editor(picture);
    wxImage saved;
    if (!savedPath.empty() && wxFileExists(savedPath) && saved.LoadFile(savedPath))
        return editor(saved);
    platform::ShowMessage(_("This capture is no longer at hand: capture it again to edit it."),
                          _("Message"), wxOK | wxICON_INFORMATION);
}
}  // namespace

NoticeEditor SetNoticeEditor(NoticeEditor editor) {
    return std::exchange(InstalledEditor(), std::move(editor));
}

platform::DesktopNotifier::Notice CaptureNotice(const wxString& savedPath, bool copied,
                                                bool editable) {
    platform::DesktopNotifier::Notice notice;
    notice.title = _("Screen captured");
    if (savedPath.empty()) {
        if (copied) notice.body = _("Copied to the clipboard");
    } else {
        notice.body = wxFileName(savedPath).GetFullName();
        // A click on the notice opens the picture, as its first button does.
        notice.actions = {{"default", _("Open")},
                          {"open", _("Open")},
                          {"show-in-folder", _("Show in folder")},
                          {"copy-path", _("Copy path")}};
    }
    if (editable && !notice.body.empty()) notice.actions.emplace_back("edit", _("Edit"));
    return notice;
}

wxImage CaptureThumbnail(const wxImage& picture) {
    if (!picture.IsOk()) return wxImage();
    const int width = picture.GetWidth(), height = picture.GetHeight();
    const double scale = std::min(1.0, double(kThumbnailSide) / std::max(width, height));
    const int w = std::max(1, int(width * scale + 0.5)), h = std::max(1, int(height * scale + 0.5));
    if (w == width && h == height) return picture.Copy();
    // A large picture is first picked down to a few pixels for each of the thumbnail's:
    // averaging every pixel of a 3840x2160 screen took up to a tenth of the capture's
    // processor time, for a picture 256 pixels wide.
    if (width >= 2 * kThumbnailSamples * w && height >= 2 * kThumbnailSamples * h)
        return picture.Scale(w * kThumbnailSamples, h * kThumbnailSamples, wxIMAGE_QUALITY_NEAREST)
            .Scale(w, h, wxIMAGE_QUALITY_BOX_AVERAGE);
    return picture.Scale(w, h, wxIMAGE_QUALITY_BOX_AVERAGE);
}

void RunCaptureNoticeAction(const wxString& key, const wxString& savedPath,
                            const wxImage& picture) {
    if (key == "edit") return EditFromNotice(savedPath, picture);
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
    const bool editable = static_cast<bool>(InstalledEditor());
    platform::DesktopNotifier::Notice notice = CaptureNotice(savedPath, copied, editable);
    if (notice.body.empty()) return;  // nothing went anywhere
    notice.thumbnail = CaptureThumbnail(picture);
    std::weak_ptr<const wxImage> held;
    if (editable) held = HoldForNotice(picture);
    platform::Notifier().Show(notice, [savedPath, held](const wxString& key) {
        const std::shared_ptr<const wxImage> picture = held.lock();
        RunCaptureNoticeAction(key, savedPath, picture ? *picture : wxImage());
    });
}
