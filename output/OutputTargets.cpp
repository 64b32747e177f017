// Delivery of a finished capture: clipboard, then the image file, then the program.
#include "output/OutputTargets.h"

#include <wx/clipbrd.h>
#include <wx/translation.h>

#include <cerrno>

#include "output/CaptureNotice.h"
#include "output/ExternalProgram.h"
#include "output/FileNaming.h"
#include "output/ImageFile.h"
#include "output/TavPictureDataObject.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"

namespace {
void PutOnClipboard(const Picture& picture) {
    // A clipboard that cannot be opened is skipped without a message.
    if (!wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new TavPictureDataObject(picture));
    wxTheClipboard->Close();
}

// Writes the file; returns its path, or empty when the user cancelled Save-as
// (cancelled is then true) or the write failed (the file tried and the system's error
// number are then in failedPath and error).
wxString SaveToFile(const Picture& picture, bool& cancelled, wxString& failedPath, int& error) {
    cancelled = false;
    const CaptureSettings& settings = Settings();
    const int fileType = settings.captureFileType;
    wxString path;
    wxString name;
    if (settings.captureNameMethod == CaptureNameMethod::Auto) {
        name = AutoFileName();
    } else {
        path = OutputFilePath();
        if (path.empty()) {
            cancelled = true;
            return path;
        }
    }
    // Options go on a view that shares the pixels, not on the caller's picture.
    wxImage image = SharedPictureView(picture);
    ApplyImageSaveOptions(image);
    const wxBitmapType type = BitmapType(fileType);
    errno = 0;
    wxString written;
    if (!name.empty())
        written = WriteNewImageFile(image, type, name, FileExtension(fileType));
    else if (WriteImageFile(image, type, path))
        written = path;
    if (written.empty()) {
        error = errno;
        failedPath = name.empty() ? path : name;
    }
    return written;
}
}  // namespace

void SendToTargets(const Picture& picture) {
    if (!picture.IsOk()) return;
    const CaptureSettings& settings = Settings();
    int targets = settings.targetType &
                  (CaptureTarget::Clipboard | CaptureTarget::File | CaptureTarget::Program);
    if (settings.targetType == 0) targets = CaptureTarget::Clipboard;

    const bool copied = targets & CaptureTarget::Clipboard;
    if (copied) PutOnClipboard(picture);
    if (!(targets & (CaptureTarget::File | CaptureTarget::Program))) {
        NotifyCapture(picture, wxString(), copied);
        return;
    }

    bool cancelled = false;
    wxString failedPath;
    int error = 0;
    const wxString path = SaveToFile(picture, cancelled, failedPath, error);
    if (cancelled) {
        NotifyCapture(picture, wxString(), copied);
        return;
    }
    if (path.empty()) {
        platform::ShowMessage(wxString::Format(_("Failed to save image file!\n\n%s\n%s"),
                                               failedPath, WriteFailureReason(error)),
                              _("Message"), wxOK | wxICON_ERROR);
        return;
    }
    NotifyCapture(picture, path, copied);
    if (!(targets & CaptureTarget::Program)) return;
    if (settings.targetProgram.empty())
        OpenWithDefaultApplication(path);
    else
        StartProgramWithFile(settings.targetProgram, path);
}
