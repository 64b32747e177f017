// PNG encoding for screenshots that must save fast.
#pragma once

#include <wx/image.h>
#include <wx/stream.h>

// Writes image as an 8-bit PNG. Reads the toolkit's PNG options from the image:
// "PngFormat" 2 (wxPNG_TYPE_GREY) for greyscale, the compression level (0-9) and the
// filter bits (one filter, or several for a per-row choice among them), which default
// to the fast screenshot settings. Alpha (or a mask) becomes an alpha channel. Rows
// are read from the image's own memory, without the toolkit writer's per-pixel copy
// and bit shifting, which cost it more time than the compression itself.
bool WritePng(const wxImage& image, wxOutputStream& stream);
// As WritePng, in `pieces` pieces of rows compressed on the cores and joined (at most
// one a row; 0: as WritePng chooses, by the picture's size).
bool WritePngInPieces(const wxImage& image, wxOutputStream& stream, int pieces);
