// Image file writing: encoder choice and options, Save-as, and the safe write.
#include "output/ImageFile.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/imagbmp.h>
#include <wx/imagpng.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/translation.h>
#include <wx/wfstream.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "output/FileNaming.h"
#include "output/PngWriter.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "settings/CaptureSettings.h"

namespace {
SaveAsRunner& CurrentSaveAsRunner() {
    static SaveAsRunner runner;
    return runner;
}

wxString AskSaveAsPath() {
    CaptureSettings& settings = Settings();
    const wxString ext = FileExtension(settings.captureFileType);
    // Where the user last saved through this dialog, while that folder is there; the
    // name is the one the automatic naming would give.
    const wxString folder = !settings.lastSaveFolder.empty() && wxDirExists(settings.lastSaveFolder)
                                ? settings.lastSaveFolder
                                : settings.captureFolderName;
    wxFileDialog dialog(nullptr, _("Save as ..."), folder, ExpandedAutoFileName() + "." + ext,
                        // TRANSLATORS: %s is the file type's extension, such as png.
                        wxString::Format(_("%s files"), ext) + " (*." + ext + ")|*." + ext,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    const SaveAsRunner& runner = CurrentSaveAsRunner();
    wxString path;
    if (runner)
        path = runner(dialog);
    else if (dialog.ShowModal() == wxID_OK)
        path = dialog.GetPath();
    if (path.empty()) return path;
    // A typed name without extension gets the filter's one; the dialog's overwrite
    // question covered the typed name only, so ask again for the final one.
    if (wxFileName(path).GetExt().empty()) {
        path += "." + ext;
        if (wxFileExists(path)) {
            const int reply = platform::ShowMessage(
                wxString::Format(_("The file \"%s\" already exists. Do you want to replace it?"),
                                 wxFileName(path).GetFullName()),
                _("Save as ..."), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
            if (reply != wxYES) return wxString();
        }
    }
    settings.lastSaveFolder = wxFileName(path).GetPath();
    return path;
}

// The image handler for type, registering the standard ones if the program has not.
bool HaveHandler(wxBitmapType type) {
    if (wxImage::FindHandler(type)) return true;
    wxInitAllImageHandlers();
    return wxImage::FindHandler(type) != nullptr;
}

// Encodes the image for the file at path into stream.
bool Encode(wxImage& image, wxBitmapType type, const wxString& path, wxOutputStream& stream) {
    if (!image.IsOk() || !HaveHandler(type)) return false;
    // XPM names its array after the file, as a direct save to path would.
    image.SetOption(wxIMAGE_OPTION_FILENAME, wxFileName(path).GetName());
    // PNG has its own writer: the toolkit's is slow, and its grey output wraps light
    // colours around (white comes out nearly black).
    return type == wxBITMAP_TYPE_PNG ? WritePng(image, stream) : image.SaveFile(stream, type);
}

// Encodes the image into a new temporary file beside path.
bool EncodeToTemporaryFile(wxImage& image, wxBitmapType type, const wxString& path,
                           platform::TemporaryFile& temp) {
    if (!temp.IsOk()) return false;
    bool ok;
    {
        platform::TemporaryFileStream fileStream(temp);
        wxBufferedOutputStream stream(fileStream, 1 << 16);  // 64 KiB
        ok = Encode(image, type, path, stream);
        ok = stream.Close() && ok;
        ok = ok && fileStream.IsOk() && stream.GetLastError() == wxSTREAM_NO_ERROR;
    }
    return temp.Close() && ok;
}

// Writes the encoded image over the existing file at path, for a file whose folder
// takes no new files. Encoded completely first, so a failed encoding leaves the old
// picture whole.
bool OverwriteInPlace(wxImage& image, wxBitmapType type, const wxString& path) {
    wxMemoryOutputStream encoded;
    if (!Encode(image, type, path, encoded) || encoded.GetLastError() != wxSTREAM_NO_ERROR)
        return false;
    const wxStreamBuffer& buffer = *encoded.GetOutputStreamBuffer();
    return platform::OverwriteFileContents(path, buffer.GetBufferStart(),
                                           static_cast<size_t>(encoded.GetSize()));
}
}  // namespace

wxBitmapType BitmapType(int fileType) {
    switch (fileType) {
        case CaptureFileType::Jpg:
            return wxBITMAP_TYPE_JPEG;
        case CaptureFileType::Bmp:
            return wxBITMAP_TYPE_BMP;
        case CaptureFileType::Tif:
            return wxBITMAP_TYPE_TIF;
        case CaptureFileType::Xpm:
            return wxBITMAP_TYPE_XPM;
        default:
            return wxBITMAP_TYPE_PNG;
    }
}

void ApplyImageSaveOptions(wxImage& image) {
    ApplyImageSaveOptions(image, Settings().captureFileType);
}

void ApplyImageSaveOptions(wxImage& image, int fileType) {
    const CaptureSettings& settings = Settings();
    switch (fileType) {
        case CaptureFileType::Png:
            if (settings.pngColorMode == 1)
                image.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_GREY);
            break;
        case CaptureFileType::Jpg:
            image.SetOption(wxIMAGE_OPTION_QUALITY, settings.jpgQuality);
            break;
        case CaptureFileType::Bmp:
            if (settings.bmpColorMode == 1)
                image.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_8BPP_GREY);
            break;
        default:
            break;
    }
}

wxString OutputFilePath() {
    if (Settings().captureNameMethod == CaptureNameMethod::Auto) return AutoFilePath();
    return AskSaveAsPath();
}

SaveAsRunner SetSaveAsRunner(SaveAsRunner replacement) {
    return std::exchange(CurrentSaveAsRunner(), std::move(replacement));
}

wxImage SharedPictureView(const wxImage& picture) {
    if (!picture.IsOk()) return wxImage();
    wxImage view(picture.GetWidth(), picture.GetHeight(), picture.GetData(), true);
    if (picture.HasAlpha()) view.SetAlpha(picture.GetAlpha(), true);
    if (picture.HasMask())
        view.SetMaskColour(picture.GetMaskRed(), picture.GetMaskGreen(), picture.GetMaskBlue());
    return view;
}

bool WriteImageFile(wxImage& image, wxBitmapType type, const wxString& path) {
    // A link keeps pointing where it pointed: the file it names is replaced.
    const wxString target = platform::LinkTarget(path);
    platform::TemporaryFile temp(target);
    if (!temp.IsOk()) {
        // A folder that takes no new files can still hold a writable file.
        const int error = errno;
        if ((error == EACCES || error == EPERM || error == EROFS) &&
            platform::IsWritableFile(target))
            return OverwriteInPlace(image, type, target);
        errno = error;
        return false;
    }
    if (!EncodeToTemporaryFile(image, type, target, temp)) return false;
    // A replaced file keeps its permissions where the file system has them.
    temp.TakePermissionsOf(target);
    return temp.Commit();
}

wxString WriteNewImageFile(wxImage& image, wxBitmapType type, const wxString& name,
                           const wxString& extension) {
    platform::TemporaryFile temp(name);
    if (!EncodeToTemporaryFile(image, type, name, temp)) return wxString();
    for (int counter = 0;; ++counter) {
        const wxString candidate = AutoFileCandidate(name, extension, counter);
        if (wxFileExists(candidate) || wxDirExists(candidate)) continue;
        switch (temp.CommitAsNew(candidate)) {
            case platform::TemporaryFile::NewName::Written:
                return candidate;
            case platform::TemporaryFile::NewName::Taken:
                continue;
            case platform::TemporaryFile::NewName::Failed:
                return wxString();
        }
    }
}

bool WriteCaptureFile(const wxImage& picture, int fileType, const wxString& path) {
    // Options go on a view that shares the pixels, not on the caller's picture.
    wxImage image = SharedPictureView(picture);
    ApplyImageSaveOptions(image, fileType);
    const wxBitmapType type = BitmapType(fileType);
    errno = 0;
    if (path != "-") return WriteImageFile(image, type, path);
    // Encoded whole first, so a failed write is told apart from a failed encoding.
    wxMemoryOutputStream encoded;
    if (!Encode(image, type, path, encoded) || encoded.GetLastError() != wxSTREAM_NO_ERROR) {
        errno = 0;
        return false;
    }
    const size_t size = static_cast<size_t>(encoded.GetSize());
    errno = 0;
    return std::fwrite(encoded.GetOutputStreamBuffer()->GetBufferStart(), 1, size, stdout) ==
               size &&
           std::fflush(stdout) == 0;
}

wxString WriteFailureReason(int error) {
    switch (error) {
        case 0:
            return _("The picture could not be encoded.");
        case ENOSPC:
        case EDQUOT:
            return _("There is no space left on the disk.");
        case EACCES:
        case EPERM:
            return _("You have no permission to write there.");
        case EROFS:
            return _("The disk is read-only.");
        case ENAMETOOLONG:
            return _("The file name is too long.");
        case ENOENT:
        case ENOTDIR:
            return _("The folder does not exist.");
        default:
            return wxString::FromUTF8(std::strerror(error)) + ".";
    }
}
