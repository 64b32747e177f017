// The built-in cross cursor, drawn into image memory.
#include "overlay/CrossCursor.h"

wxImage CrossCursorImage() {
    const int size = 32, centre = 15, from = 6, to = 24;
    wxImage image(size, size, true);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    // The image starts black and fully transparent; only the cross and its outline are made opaque
    // below.
    for (int i = 0; i < size * size; ++i) alpha[i] = 0;
    auto on_cross = [&](int x, int y) {
        return (x == centre && y >= from && y <= to) || (y == centre && x >= from && x <= to);
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (on_cross(x, y)) {
                image.SetRGB(x, y, 0, 0, 0);
                alpha[y * size + x] = 255;
                continue;
            }
            bool next_to_cross = false;
            // Any of the eight neighbours counts, so the outline covers diagonals too. For
            // example, (14, 5) touches the arm's end (15, 6). Out-of-range coordinates only make
            // on_cross false.
            for (int dy = -1; dy <= 1 && !next_to_cross; ++dy)
                for (int dx = -1; dx <= 1 && !next_to_cross; ++dx)
                    next_to_cross = on_cross(x + dx, y + dy);
            if (next_to_cross) {
                image.SetRGB(x, y, 255, 255, 255);
                alpha[y * size + x] = 255;
            }
        }
    }
    // The hot spot sits at the crossing point, (15, 15).
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, centre);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, centre);
    return image;
}

wxCursor LoadCursorResource(const wxString& name) {
    if (name == "TAVCAPTURE_CURSOR_CROSS") return wxCursor(CrossCursorImage());
    return wxCursor();
}
