// PNG encoding straight through libpng, for screenshots that must save fast.
#pragma once

#include <wx/image.h>
#include <wx/stream.h>

// Writes image as an 8-bit PNG. Reads the toolkit's PNG options from the image:
// "PngFormat" 2 (wxPNG_TYPE_GREY) for greyscale, and the zlib level, strategy and
// filter options, which default to the fast screenshot settings. Alpha (or a mask)
// becomes an alpha channel. Rows go to the encoder from the image's own memory,
// without the toolkit writer's per-pixel copy and bit shifting, which cost it more
// time than the compression itself.
bool WritePng(const wxImage& image, wxOutputStream& stream);
