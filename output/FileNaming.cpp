// Automatic file names from the date-and-time formats of the settings.
#include "output/FileNaming.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include <utility>

#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"

namespace {
// Empty until SetNameClock installs one; an empty function tests false in Now, which then reads
// the real local time.
NameClock& CurrentClock() {
    static NameClock clock;
    return clock;
}

wxDateTime Now() {
    const NameClock& clock = CurrentClock();
    return clock ? clock() : wxDateTime::Now();
}

// The sub-folder separator; formats are expanded into one path component each.
const wxString kSeparator = "/";
}  // namespace

NameClock SetNameClock(NameClock replacement) {
    return std::exchange(CurrentClock(), std::move(replacement));
}

wxString ExpandNameFormat(const wxString& format) {
    // All six fields come from this one reading, so a second passing during the expansion cannot
    // mix two times.
    const wxDateTime now = Now();
    // Tm counts months from zero, hence the + 1 below.
    const wxDateTime::Tm tm = now.GetTm();
    // One pass per letter; the digits a pass inserts contain no letters, so no
    // later pass can match them.
    const std::pair<wxUniChar, wxString> parts[] = {
        {'Y', wxString::Format("%04d", tm.year)},
        {'M', wxString::Format("%02d", static_cast<int>(tm.mon) + 1)},
        {'D', wxString::Format("%02d", static_cast<int>(tm.mday))},
        {'h', wxString::Format("%02d", static_cast<int>(tm.hour))},
        {'m', wxString::Format("%02d", static_cast<int>(tm.min))},
        {'s', wxString::Format("%02d", static_cast<int>(tm.sec))},
    };
    wxString result = format;
    // Each pass replaces every occurrence, case-sensitively (M month, m minute), letters inside
    // words too: "Shot_hm" at 9:05 becomes "S09ot_0905".
    for (const auto& [letter, digits] : parts) result.Replace(wxString(letter), digits, true);
    return result;
}

wxString FileExtension(int fileType) {
    switch (fileType) {
        case CaptureFileType::Jpg:
            return "jpg";
        case CaptureFileType::Bmp:
            return "bmp";
        case CaptureFileType::Tif:
            return "tif";
        case CaptureFileType::Xpm:
            return "xpm";
        default:
            return "png";
    }
}

int FileTypeOfExtension(const wxString& extension) {
    const wxString lower = extension.Lower();
    // "jpeg" and "tiff" are accepted although FileExtension never gives them.
    if (lower == "jpeg") return CaptureFileType::Jpg;
    if (lower == "tiff") return CaptureFileType::Tif;
    // Compared with FileExtension's own answers, so the two functions agree on every name they
    // share.
    for (int type : {CaptureFileType::Png, CaptureFileType::Jpg, CaptureFileType::Bmp,
                     CaptureFileType::Tif, CaptureFileType::Xpm})
        if (lower == FileExtension(type)) return type;
    return -1;
}

wxString ExpandedAutoFileName() {
    return ExpandNameFormat(Settings().autoFileName);
}

wxString ExpandedAutoSubFolderName() {
    return ExpandNameFormat(Settings().autoSubFolderName);
}

wxString AutoFileName() {
    CaptureSettings& settings = Settings();
    wxString folder = settings.captureFolderName;
    // The sub-folder is one expanded component ending in a slash; it and the file name each read
    // the clock separately.
    if (settings.createSubFolder) folder += ExpandedAutoSubFolderName() + kSeparator;
    // wxMkdir logs "Directory '%s' couldn't be created" itself; the path is
    // returned all the same and the save reports the failure.
    if (!wxDirExists(folder)) wxMkdir(folder);
    return folder + ExpandedAutoFileName() + "." + FileExtension(settings.captureFileType);
}

wxString AutoFileCandidate(const wxString& name, const wxString& extension, int counter) {
    if (counter == 0) return name;
    // Drops the extension and its dot from the end: "shot.png" with "png" gives "shot", and
    // counter 2 gives "shot[2].png".
    const wxString base = name.Left(name.length() - (extension.length() + 1));
    return wxString::Format("%s[%d].%s", base, counter, extension);
}

wxString AutoFilePath() {
    const wxString name = AutoFileName();
    const wxString extension = FileExtension(Settings().captureFileType);
    wxString candidate = name;
    // Counter 0 is the name itself, so the loop starts at 1: with shot.png and shot[1].png
    // present, the result is shot[2].png.
    for (int counter = 1; wxFileExists(candidate); ++counter)
        candidate = AutoFileCandidate(name, extension, counter);
    return candidate;
}

wxString PreviewRelativePath() {
    const CaptureSettings& settings = Settings();
    wxString path;
    // No directory is checked or made here, so a preview changes nothing on disk.
    if (settings.createSubFolder) path = ExpandedAutoSubFolderName() + kSeparator;
    return path + ExpandedAutoFileName() + "." + FileExtension(settings.captureFileType);
}

bool RemoveInvalidFileNameChars(wxString& text) {
    static const wxUniChar kInvalid[] = {'*', '?', ':', '<', '>', '/', '|', '\\', '"'};
    bool removed = false;
    for (wxUniChar c : kInvalid) {
        // Only the first occurrence of each character goes, so "a**b" becomes "a*b" and false is
        // returned.
        const int at = text.Find(c);
        if (at == wxNOT_FOUND) continue;
        text.erase(static_cast<size_t>(at), 1);
        removed = true;
    }
    if (!removed) return true;
    platform::ShowMessage(_("Invalid characters for Windows file name!"), _("Error"), wxOK);
    return false;
}
