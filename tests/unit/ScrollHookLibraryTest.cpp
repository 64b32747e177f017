// The scroll hook library on its own: which rectangle it reports for which redraws.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "platform/hook/CapMSG.h"

namespace {

using Rect = std::array<int32_t, 4>;

class ScrollHookLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is built beside the executables, this test's included.
        char self[4096] = {};
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(length, 0);
        std::string path(self, size_t(length));
        path = path.substr(0, path.rfind('/')) + "/CapMSG.so";
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << "build the scroll hook library first: " << dlerror();
        for (auto [entry, name] : {std::pair{&hook, CAP_HOOK_PROC},
                                   {&setWindow, CAP_SET_WINDOW},
                                   {&startWatch, CAP_START_WATCH},
                                   {&keySent, CAP_KEY_SENT},
                                   {&nextRect, CAP_NEXT_RECT}}) {
            *entry = reinterpret_cast<CapEntry>(dlsym(handle, name));
            ASSERT_NE(*entry, nullptr) << name;
        }
        setWindow(0, 0, 0x4200001);
        startWatch(0, 0, 0);
    }
    void TearDown() override {
        if (handle) dlclose(handle);
    }

    void Redraw(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        CapMessage message{CAP_MSG_DAMAGE, left, top, right, bottom, clientWidth, clientHeight};
        hook(CAP_HC_ACTION, 0, reinterpret_cast<intptr_t>(&message));
    }
    // One page as the program drives it: Page Down, the window's redraws, the wait.
    template <typename Redraws>
    Rect Page(Redraws redraws, bool settle = true) {
        startWatch(0, 0, 0);
        int32_t value = 0;
        keySent(0, 0, reinterpret_cast<intptr_t>(&value));
        redraws();
        // The window has finished redrawing well before the wait is over.
        if (settle) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        Rect r{-1, -1, -1, -1};
        nextRect(0, 0, reinterpret_cast<intptr_t>(r.data()));
        return r;
    }

    void* handle = nullptr;
    CapEntry hook = nullptr, setWindow = nullptr, startWatch = nullptr, keySent = nullptr,
             nextRect = nullptr;
    int32_t clientWidth = 400, clientHeight = 300;
    const Rect empty{0, 0, 0, 0};
};

TEST_F(ScrollHookLibrary, ReportsTheScrolledViewNotACaretOrClockBesideIt) {
    const Rect view{0, 30, 400, 270};
    EXPECT_EQ(Page([&] {
                  Redraw(20, 277, 22, 293);  // caret in a search box below the view
                  Redraw(0, 30, 400, 150);   // the view, redrawn in two bands
                  Redraw(0, 150, 400, 270);
                  Redraw(330, 5, 395, 25);  // a clock in the header
              }),
              view);
    // A window drawn line by line is one area too.
    EXPECT_EQ(Page([&] {
                  for (int y = 30; y < 270; y += 16) Redraw(0, y, 400, std::min(y + 16, 270));
              }),
              view);
    // Only the caret and the clock change: the content has reached its end.
    EXPECT_EQ(Page([&] {
                  Redraw(20, 277, 22, 293);
                  Redraw(330, 5, 395, 25);
                  Redraw(100, 100, 132, 132);  // a small animation
              }),
              empty);
}

TEST_F(ScrollHookLibrary, LeavesAScrollBarAtTheRightEdgeOutAndAGutterIn) {
    // The view and its scroll bar are redrawn together; the bar also on its own.
    EXPECT_EQ(Page([&] {
                  Redraw(13, 13, 408, 290);
                  Redraw(392, 13, 408, 290);
              }),
              (Rect{13, 13, 392, 290}));
    EXPECT_EQ(Page([&] { Redraw(13, 13, 408, 290); }), (Rect{13, 13, 392, 290}));
    // A gutter of line numbers at the left edge, redrawn on its own too, scrolls with the
    // text: it stays.
    EXPECT_EQ(Page([&] {
                  Redraw(0, 13, 392, 290);
                  Redraw(0, 13, 40, 290);
              }),
              (Rect{0, 13, 392, 290}));
    // A view redrawn short of the bar is not widened up to it.
    EXPECT_EQ(Page([&] { Redraw(13, 13, 380, 290); }), (Rect{13, 13, 380, 290}));
}

TEST_F(ScrollHookLibrary, RedrawsOutsideTheWatchOrTheClientAreaDoNotCount) {
    Redraw(0, 0, 400, 300);  // before the watch of this page starts: after the last one
    int32_t r[4] = {-1, -1, -1, -1};
    nextRect(0, 0, reinterpret_cast<intptr_t>(r));
    Redraw(0, 0, 400, 300);  // after the rectangle was asked for
    EXPECT_EQ(Page([&] {
                  CapMessage message{CAP_MSG_DAMAGE, 0, 0, 400, 300, 400, 300};
                  hook(-1, 0, reinterpret_cast<intptr_t>(&message));  // not for the procedure
                  Redraw(-50, -80, 0, 0);                             // off the client area
              }),
              empty);
    // A redraw that sticks out is cut to the client area.
    EXPECT_EQ(Page([&] { Redraw(-10, 20, 500, 400); }), (Rect{0, 20, 400, 300}));
}

// The program asks for the rectangle as soon as its grabs show the content at rest, so
// the last redraw lies just before the question, page after page; and a long page takes
// far more pages and rows than a screen. Neither ends the capture: only a page on which
// nothing scrolled does.
TEST_F(ScrollHookLibrary, APageAskedForRightAfterItsLastRedrawIsNeverTheEnd) {
    clientHeight = 1000;
    const Rect view{0, 40, 400, 970};
    for (int page = 0; page < 400; ++page) {
        // The first pages scroll smoothly for a while; the rest at once.
        auto scroll = [&] {
            Redraw(0, 40, 400, 970);
            if (page >= 5) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Redraw(0, 40, 400, 970);
        };
        ASSERT_EQ(Page(scroll, false), view) << "page " << page;
    }
    EXPECT_EQ(Page([] {}), empty);
}

}  // namespace
