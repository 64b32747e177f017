// The frozen screen's server-side copy for the overlay: it holds exactly the picture,
// whether it came straight from the grab or had the cursor drawn into it since; and the
// full-screen grab reusing the memory of an earlier one only once no picture holds it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/X11Platform.h"

// After the test framework: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

platform::X11Platform& X11() {
    return dynamic_cast<platform::X11Platform&>(platform::Get());
}

// Pixels of the pixmap (from `origin` on) that differ from the picture.
long long Mismatches(unsigned long pixmap, const wxImage& picture,
                     const wxPoint& origin = wxPoint(0, 0)) {
    Display* display = X11().XDisplay();
    XImage* image = XGetImage(display, pixmap, origin.x, origin.y, picture.GetWidth(),
                              picture.GetHeight(), AllPlanes, ZPixmap);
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

TEST(PaintSourcePlatform, FullScreenGrabReusesOnlyMemoryNoPictureHolds) {
    Display* display = X11().XDisplay();
    const Window root = DefaultRootWindow(display);
    // A window of one colour over part of the screen changes what the next grab sees.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x12ab34;
    const Window cover =
        XCreateWindow(display, root, 20, 30, 64, 48, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    const wxRect screenArea(X11().ScreenSize());

    wxImage held;
    ASSERT_TRUE(X11().GrabScreenArea(screenArea, held));
    const wxImage before = held.Copy();
    XMapRaised(display, cover);
    XSync(display, False);
    wxImage next;
    ASSERT_TRUE(X11().GrabScreenArea(screenArea, next));
    // The picture still held keeps its pixels; the new one shows the window.
    EXPECT_NE(next.GetData(), held.GetData());
    EXPECT_EQ(0, std::memcmp(before.GetData(), held.GetData(),
                             before.GetWidth() * 3LL * before.GetHeight()));
    EXPECT_EQ(Mismatches(root, next), 0);
    // Areas of any width come out exact, the last pixels of a row that fill no whole
    // group of the fast path too.
    for (const wxRect& area :
         {wxRect(13, 25, 37, 9), wxRect(0, 29, 16, 3), wxRect(70, 31, 17, 5)}) {
        wxImage part;
        ASSERT_TRUE(X11().GrabScreenArea(area, part));
        EXPECT_EQ(Mismatches(root, part, area.GetPosition()), 0) << area.width;
    }

    // A picture let go is written over while a later one is still held (a capture
    // notice keeps the last few for its Edit button), which keeps its pixels.
    const unsigned char* first = held.GetData();
    held = wxImage();
    const wxImage nextBefore = next.Copy();
    XUnmapWindow(display, cover);
    XSync(display, False);
    wxImage third;
    ASSERT_TRUE(X11().GrabScreenArea(screenArea, third));
    EXPECT_EQ(third.GetData(), first);
    EXPECT_EQ(Mismatches(root, third), 0);
    EXPECT_EQ(0, std::memcmp(nextBefore.GetData(), next.GetData(),
                             next.GetWidth() * 3LL * next.GetHeight()));

    // Once nothing holds the pictures, a grab writes into the last one's memory, exactly.
    XMapRaised(display, cover);
    XSync(display, False);
    next = wxImage();
    const unsigned char* memory = third.GetData();
    third = wxImage();
    wxImage again;
    ASSERT_TRUE(X11().GrabScreenArea(screenArea, again));
    EXPECT_EQ(again.GetData(), memory);
    EXPECT_EQ(Mismatches(root, again), 0);

    // Memory kept for later grabs is let go where nothing else holds it; a picture still
    // held stays whole.
    const wxImage againBefore = again.Copy();
    X11().ReleaseKeptMemory();
    EXPECT_EQ(X11().KeptScreenCount(), 1u);
    EXPECT_EQ(0, std::memcmp(againBefore.GetData(), again.GetData(),
                             again.GetWidth() * 3LL * again.GetHeight()));
    again = wxImage();
    X11().ReleaseKeptMemory();
    EXPECT_EQ(X11().KeptScreenCount(), 0u);
    XDestroyWindow(display, cover);
    XSync(display, False);
}
