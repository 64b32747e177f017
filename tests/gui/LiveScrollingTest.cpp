// Scrolling captures of real windows on the test display: our fixture and a text view.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "capture/CaptureController.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "support/TestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string BuildDir() {
    const char* dir = getenv("KESTRUN_BUILD_DIR");
    return dir ? dir : ".";
}

// A program started for one test and ended with it; its first output line is kept.
class Program {
public:
    explicit Program(const std::vector<std::string>& command) {
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::vector<char*> args;
            for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        output = out[0];
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0) close(output);
    }
    // The first line the program prints, waiting up to `seconds`.
    std::string FirstLine(int seconds) {
        std::string line;
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < deadline) {
            pollfd fd{output, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) continue;
            char c;
            if (read(output, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }

    pid_t pid = -1;
    int output = -1;
};

// Waits until `predicate` holds; a busy machine may take a while.
template <typename Predicate>
bool WaitFor(Predicate predicate, int seconds = 30) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        wxYield();
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

// The window tree's node of the top-level window `window`, once the window manager
// has framed it.
WindowNode* FindTopLevel(platform::WindowHandle window) {
    WindowNode* found = nullptr;
    WaitFor([&] {
        CaptureController& controller = CaptureController::Get();
        controller.BuildWindowTree();
        for (WindowNode& node : controller.root.children)
            if (node.hwnd == window && node.clientRect.width > 0 &&
                node.rect.GetPosition() != node.windowOrigin + node.clientRect.GetPosition())
                found = &node;
        return found != nullptr;
    });
    return found;
}

WindowNode* FindTopLevelOfClass(const wxString& className) {
    WindowNode* found = nullptr;
    WaitFor([&] {
        CaptureController& controller = CaptureController::Get();
        controller.BuildWindowTree();
        for (WindowNode& node : controller.root.children)
            if (node.className == className && node.clientRect.width > 0 &&
                node.rect.GetPosition() != node.windowOrigin + node.clientRect.GetPosition())
                found = &node;
        return found != nullptr;
    });
    return found;
}

// Rows of a picture that carry text: a dark pixel somewhere in the row. Returns, per
// run of such rows (one text line), the rightmost dark column.
std::vector<int> TextLineWidths(const Picture& picture) {
    std::vector<int> widths;
    bool inLine = false;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        int right = -1;
        const unsigned char* row = picture.GetData() + long(y) * picture.GetWidth() * 3;
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (row[x * 3] < 100 && row[x * 3 + 1] < 100 && row[x * 3 + 2] < 100) right = x;
        if (right >= 0 && !inLine) widths.push_back(right);
        if (right >= 0) widths.back() = std::max(widths.back(), right);
        inLine = right >= 0;
    }
    return widths;
}

void FixturePixel(int x, int y, int headerRows, unsigned char* p) {
    if (y < headerRows) {
        p[0] = 255, p[1] = 255, p[2] = (x + 3 * y) & 255;
    } else {
        const int row = y - headerRows;
        p[0] = row & 255, p[1] = (row >> 8) & 255, p[2] = x & 255;
    }
}

// The capture is the fixture's header followed by every content row, pixel for pixel.
void ExpectFixturePicture(const Picture& out, int width, int rows) {
    ASSERT_TRUE(out.IsOk());
    ASSERT_EQ(out.GetSize(), wxSize(width, 30 + rows));
    for (int y = 0; y < out.GetHeight(); ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char want[3];
            FixturePixel(x, y, 30, want);
            const unsigned char* got = out.GetData() + (long(y) * width + x) * 3;
            ASSERT_TRUE(memcmp(got, want, 3) == 0)
                << "pixel " << x << "," << y << " is " << int(got[0]) << "," << int(got[1]) << ","
                << int(got[2]);
        }
}

class LiveScrolling : public ::testing::Test {
protected:
    void SetUp() override {
        CaptureSettings& settings = Settings();
        interval = settings.scrollInterval;
        fromTop = settings.scrollFromTop;
        settings.scrollInterval = 300;
        settings.scrollFromTop = true;
        settings.extraWidthApply = settings.strokeApply = false;
    }
    void TearDown() override {
        Settings().scrollInterval = interval;
        Settings().scrollFromTop = fromTop;
    }
    void CaptureTextView(bool caret);
    int interval = 500;
    bool fromTop = true;
};

TEST_F(LiveScrolling, FixtureCaptureEqualsItsKnownPicture) {
    Program fixture({BuildDir() + "/fixtures/scroll_fixture", "2500", "320", "400", "380"});
    const std::string id = fixture.FirstLine(30);
    ASSERT_FALSE(id.empty()) << "the fixture did not show its window";
    WindowNode* node = FindTopLevel(std::stoul(id, nullptr, 16));
    ASSERT_NE(node, nullptr);

    // Leave the window scrolled down: the capture must start from the top by itself.
    platform::Platform& platform = platform::Get();
    platform.BringWindowForward(node->hwnd);
    for (int i = 0; i < 3; ++i) platform.SendPageDown(node->hwnd);

    Picture out;
    ASSERT_TRUE(CaptureController::Get().CaptureScrolling({node, true}, out));
    ExpectFixturePicture(out, 320, 2500);
}

TEST_F(LiveScrolling, SixtyThousandRowsInImageMemory) {
    Program fixture({BuildDir() + "/fixtures/scroll_fixture", "60000", "200", "1000", "990"});
    const std::string id = fixture.FirstLine(30);
    ASSERT_FALSE(id.empty()) << "the fixture did not show its window";
    WindowNode* node = FindTopLevel(std::stoul(id, nullptr, 16));
    ASSERT_NE(node, nullptr);
    Settings().scrollInterval = 200;
    Picture out;
    ASSERT_TRUE(CaptureController::Get().CaptureScrolling({node, true}, out));
    ExpectFixturePicture(out, 200, 60000);
}

TEST_F(LiveScrolling, AWindowClosedMidCaptureEndsItWithThePagesBefore) {
    // The fixture ends right after redrawing for its fifth Page Down (the capture sends
    // one after each page), its window with it.
    Program fixture({BuildDir() + "/fixtures/scroll_fixture", "20000", "200", "300", "280", "5"});
    const std::string id = fixture.FirstLine(30);
    ASSERT_FALSE(id.empty()) << "the fixture did not show its window";
    WindowNode* node = FindTopLevel(std::stoul(id, nullptr, 16));
    ASSERT_NE(node, nullptr);
    std::vector<wxString> messages;
    platform::SetMessageBox([&](const wxString& text, const wxString&, long, wxWindow*) {
        messages.push_back(text);
        return wxOK;
    });
    Picture out;
    const bool captured = CaptureController::Get().CaptureScrolling({node, true}, out);
    platform::SetMessageBox({});
    // Still here: the pages before the window closed, row for row.
    ASSERT_TRUE(captured);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("The window closed during the capture")) << messages[0];
    ASSERT_TRUE(out.IsOk());
    ASSERT_GE(out.GetHeight(), 30 + 300);
    ExpectFixturePicture(out, 200, out.GetHeight() - 30);
}

TEST_F(LiveScrolling, EscapeStopsTheCaptureWithThePagesSoFar) {
    // A feed far longer than the test waits for.
    Program fixture({BuildDir() + "/fixtures/scroll_fixture", "60000", "200", "300", "280"});
    const std::string id = fixture.FirstLine(30);
    ASSERT_FALSE(id.empty()) << "the fixture did not show its window";
    WindowNode* node = FindTopLevel(std::stoul(id, nullptr, 16));
    ASSERT_NE(node, nullptr);
    // The user presses Escape once the window has scrolled a few pages.
    std::thread user([&] {
        for (std::string line; (line = fixture.FirstLine(120)) != "page down 4";)
            if (line.empty()) return;
        EXPECT_EQ(system("xdotool key Escape"), 0);
    });
    Picture out;
    const bool captured = CaptureController::Get().CaptureScrolling({node, true}, out);
    user.join();
    ASSERT_TRUE(captured);
    ASSERT_TRUE(out.IsOk());
    EXPECT_GE(out.GetHeight(), 30 + 4 * 280);
    EXPECT_LT(out.GetHeight(), 30 + 60000);
    ExpectFixturePicture(out, 200, out.GetHeight() - 30);
}

// A text view of another toolkit: lines of 1 to 40 "x", so that every line's width
// tells where it belongs; the capture must show each line once, in order, from the top,
// with its blinking caret visible as users leave it and with the caret hidden.
TEST_F(LiveScrolling, TextViewShowsEveryLineOnceInOrder) {
    for (bool caret : {true, false}) {
        SCOPED_TRACE(caret ? "caret visible" : "caret hidden");
        CaptureTextView(caret);
    }
}

void LiveScrolling::CaptureTextView(bool caret) {
    const int lines = 160;
    const testsupport::ScratchFolder scratch("kestrun-scrolling");
    const std::string file = (scratch / "text-view.txt").ToStdString();
    {
        FILE* out = fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        // No line break after the last line: the caret ends in a line of text, not
        // below the text, where it would look like one more line.
        for (int i = 0; i < lines; ++i)
            fprintf(out, "%s%s", i ? "\n" : "", std::string(i % 40 + 1, 'x').c_str());
        fclose(out);
    }
    // The caret moves with Page Down and blinks; it can be hidden through the toolkit's
    // style sheet.
    const std::string config = (scratch / "config").ToStdString();
    mkdir(config.c_str(), 0700);
    mkdir((config + "/gtk-3.0").c_str(), 0700);
    {
        FILE* css = fopen((config + "/gtk-3.0/gtk.css").c_str(), "w");
        ASSERT_NE(css, nullptr);
        if (!caret) fputs("textview text { caret-color: transparent; }\n", css);
        fclose(css);
    }
    Program zenity({"env", "XDG_CONFIG_HOME=" + config, "zenity", "--text-info",
                    "--filename=" + file, "--width=420", "--height=420", "--title=Scrolling text"});
    WindowNode* node = FindTopLevelOfClass("Zenity");
    ASSERT_NE(node, nullptr);
    Settings().scrollInterval = 400;
    Picture out;
    ASSERT_TRUE(CaptureController::Get().CaptureScrolling({node, true}, out));
    const std::vector<int> widths = TextLineWidths(out);
    ASSERT_EQ(widths.size(), size_t(lines));
    for (int i = 1; i < lines; ++i) {
        if (i % 40 == 0)
            EXPECT_LT(widths[i], widths[i - 1]) << "line " << i;
        else
            EXPECT_GT(widths[i], widths[i - 1]) << "line " << i;
    }
}

}  // namespace
