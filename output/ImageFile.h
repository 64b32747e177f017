// Image files of captures: where they go (automatic name or Save-as), which
// encoder writes them with which options, and a write that never leaves a
// half-written file under the final name.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <functional>

class wxFileDialog;

// The toolkit's encoder for a CaptureFileType; PNG for anything else.
wxBitmapType BitmapType(int fileType);

// Sets the options the current file type asks for: grey PNG, JPEG quality, 8-bit
// grey BMP.
void ApplyImageSaveOptions(wxImage& image);
// The same, with the settings' options for another file type.
void ApplyImageSaveOptions(wxImage& image, int fileType);

// The file to write: the automatic path, or the Save-as answer (empty when the
// user cancels).
wxString OutputFilePath();

// Runs the Save-as dialog modally and returns the chosen path, or empty when the
// user cancelled; tests replace it to check the dialog and answer it without a
// modal loop.
using SaveAsRunner = std::function<wxString(wxFileDialog& dialog)>;
SaveAsRunner SetSaveAsRunner(SaveAsRunner replacement);

// A second image that shares the pixels of picture (nothing is copied), so options
// can be set on it while the picture stays untouched.
wxImage SharedPictureView(const wxImage& picture);

// The writers take the image by reference because they set encoder options on it:
// options on a shared image would copy all its pixels (see SharedPictureView).
// Encodes image into a temporary file in the folder of path and renames it to
// path, replacing a file there. Returns false, with no file left behind, when
// anything fails.
bool WriteImageFile(wxImage& image, wxBitmapType type, const wxString& path);

// Like WriteImageFile, but never replaces an existing file: when the candidate
// name is taken (even by another capture a moment ago) the "[n]" counter steps.
// Returns the path written, or empty on failure.
wxString WriteNewImageFile(wxImage& image, wxBitmapType type, const wxString& name,
                           const wxString& extension);

// Writes a finished capture to path (standard output for "-") as fileType, with the
// settings' options for that type; a file is replaced whole or not at all (as by
// WriteImageFile). False on failure, with errno saying why (0 when the picture could
// not be encoded).
bool WriteCaptureFile(const wxImage& picture, int fileType, const wxString& path);

// Why a write failed (its errno), in words the user can act on.
wxString WriteFailureReason(int error);
