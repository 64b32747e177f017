// The frozen screen's server-side copy for the overlay: it holds exactly the picture,
// whether it came straight from the grab or had the cursor drawn into it since.
#include <gtest/gtest.h>

#include "platform/X11Platform.h"

// After the test framework: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

platform::X11Platform& X11() {
    return dynamic_cast<platform::X11Platform&>(platform::Get());
}

// Pixels of the pixmap that differ from the picture.
long long Mismatches(unsigned long pixmap, const wxImage& picture) {
    Display* display = X11().XDisplay();
    XImage* image = XGetImage(display, pixmap, 0, 0, picture.GetWidth(), picture.GetHeight(),
                              AllPlanes, ZPixmap);
    if (!image) return -1;
    long long count = 0;
    const unsigned char* rgb = picture.GetData();
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x, rgb += 3) {
            const unsigned long pixel = XGetPixel(image, x, y);
            count += ((pixel >> 16) & 0xff) != rgb[0] || ((pixel >> 8) & 0xff) != rgb[1] ||
                     (pixel & 0xff) != rgb[2];
        }
    XDestroyImage(image);
    return count;
}

}  // namespace

TEST(PaintSourcePlatform, PixmapHoldsTheGrabAsItIsOrAsDrawnInto) {
    for (bool drawnInto : {false, true}) {
        wxImage screen;
        ASSERT_TRUE(X11().GrabScreenArea(wxRect(X11().ScreenSize()), screen));
        if (drawnInto) {
            // As the capture does for the cursor: read it, then draw into the picture.
            platform::Platform::CursorImage cursor;
            X11().ReadCursor(cursor);
            for (int x = 0; x < 200; ++x) screen.SetRGB(x, 10, 255, 0, 255);
        }
        const unsigned long pixmap = X11().UploadPixmap(screen);
        ASSERT_NE(pixmap, 0u) << drawnInto;
        EXPECT_EQ(Mismatches(pixmap, screen), 0) << drawnInto;
        XFreePixmap(X11().XDisplay(), pixmap);
    }
}
