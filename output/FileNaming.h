// Automatic file names: the date-and-time format language, extensions, the
// automatic output path with its "[n]" counter, and the format character check.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

// Source of the local date and time for name formats; tests fix it.
using NameClock = std::function<wxDateTime()>;
// Replaces the clock; returns the previous one. An empty clock restores the real one.
NameClock SetNameClock(NameClock replacement);

// Y, M, D, h, m, s become year (4 digits), month, day, hour, minute and second
// (2 digits) of one reading of the clock; every other character stays.
wxString ExpandNameFormat(const wxString& format);

// "png", "jpg", "bmp", "tif" or "xpm" by CaptureFileType; "png" for anything else.
wxString FileExtension(int fileType);
// The CaptureFileType an extension (without its dot, in any letter case) names:
// those FileExtension gives, and "jpeg" and "tiff"; -1 for any other.
int FileTypeOfExtension(const wxString& extension);

// The format settings expanded for the next capture.
wxString ExpandedAutoFileName();
wxString ExpandedAutoSubFolderName();

// The automatic path before the uniqueness counter: capture folder, optional
// sub-folder (created when missing, one level) and the expanded file name.
wxString AutoFileName();
// The counter's candidate for a name: counter 0 is the name itself, n > 0 gives
// "<name without extension>[n].<extension>".
wxString AutoFileCandidate(const wxString& name, const wxString& extension, int counter);
// The automatic output path: AutoFileName with the first counter that names no
// existing file. May create the sub-folder.
wxString AutoFilePath();

// Sub-folder and file name the next automatic capture gets, relative to the
// capture folder; creates nothing.
wxString PreviewRelativePath();

// Removes the first occurrence of each character that file names on Windows
// forbid (* ? : < > / | \ "). Shows "Invalid characters for Windows file name!"
// and returns false when it removed anything; true otherwise.
bool RemoveInvalidFileNameChars(wxString& text);
