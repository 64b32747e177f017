// Delivery of a finished capture: clipboard, then the image file, then the program.
#include "output/OutputTargets.h"

#include <wx/clipbrd.h>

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
// (cancelled is then true) or the write failed.
wxString SaveToFile(const Picture& picture, bool& cancelled) {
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
    if (!name.empty()) return WriteNewImageFile(image, type, name, FileExtension(fileType));
    return WriteImageFile(image, type, path) ? path : wxString();
}
}  // namespace

void SendToTargets(const Picture& picture) {
    if (!picture.IsOk()) return;
    const CaptureSettings& settings = Settings();
    int targets = settings.targetType &
                  (CaptureTarget::Clipboard | CaptureTarget::File | CaptureTarget::Program);
    if (settings.targetType == 0) targets = CaptureTarget::Clipboard;

    if (targets & CaptureTarget::Clipboard) PutOnClipboard(picture);
    if (!(targets & (CaptureTarget::File | CaptureTarget::Program))) return;

    bool cancelled = false;
    const wxString path = SaveToFile(picture, cancelled);
    if (cancelled) return;
    if (path.empty()) {
        platform::ShowMessage("Failed to save image file!", "Message", wxOK | wxICON_ERROR);
        return;
    }
    if (!(targets & CaptureTarget::Program)) return;
    if (settings.targetProgram.empty())
        OpenWithDefaultApplication(path);
    else
        StartProgramWithFile(settings.targetProgram, path);
}
