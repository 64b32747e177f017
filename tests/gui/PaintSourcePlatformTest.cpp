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
    // Twice each: the second time reuses what the first left for the next capture.
    for (bool drawnInto : {false, true, false, true}) {
        wxImage screen;
        ASSERT_TRUE(X11().GrabScreenArea(wxRect(X11().ScreenSize()), screen));
        if (drawnInto) {
            // As the capture does for the cursor: read it, then draw into the picture.
            platform::Platform::CursorImage cursor;
            X11().ReadCursor(cursor);
            for (int x = 0; x < 200; ++x) screen.SetRGB(x, 10, 255, 0, 255);
        }
        const auto lease = X11().UploadPixmap(screen);
        ASSERT_TRUE(lease && lease->pixmap) << drawnInto;
        EXPECT_EQ(Mismatches(lease->pixmap, screen), 0) << drawnInto;
        // Grabs while the pixmap is in use (a smaller area lands at the start of the
        // grabs' memory, in another layout) leave it as it was.
        wxImage part;
        ASSERT_TRUE(X11().GrabScreenArea(wxRect(100, 100, 50, 40), part));
        ASSERT_TRUE(X11().GrabScreenArea(wxRect(X11().ScreenSize()), part));
        EXPECT_EQ(Mismatches(lease->pixmap, screen), 0) << drawnInto << " after grabs";
    }
}
