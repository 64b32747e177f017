// Screen grabbing (MIT-SHM, XGetImage, and a plain copy of as many bytes), building the
// window tree of 50 real windows, and cutting a 1000 x 800 window out of the frozen screen.
// Run on a display: scripts/with-test-display.sh (KESTRUN_SCREEN=1920x1080x24 and so on).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "capture/CaptureController.h"
#include "platform/X11Platform.h"

extern char** environ;

namespace {

platform::X11Platform* Display(benchmark::State& state) {
    auto* x11 = dynamic_cast<platform::X11Platform*>(&platform::Get());
    if (!x11 || x11->ScreenSize().x == 0) {
        state.SkipWithError("no X display");
        return nullptr;
    }
    return x11;
}

void GrabWith(benchmark::State& state, platform::X11Platform::GrabMethod method) {
    platform::X11Platform* x11 = Display(state);
    if (!x11) return;
    x11->grabMethod = method;
    const wxSize size = x11->ScreenSize();
    wxImage picture;
    for (auto _ : state) {
        if (!x11->GrabScreenArea(wxRect(size), picture)) {
            state.SkipWithError("grab failed");
            break;
        }
        benchmark::DoNotOptimize(picture.GetData());
    }
    x11->grabMethod = platform::X11Platform::GrabMethod::Auto;
    state.SetLabel(wxString::Format("%dx%d", size.x, size.y).ToStdString());
    state.SetBytesProcessed(state.iterations() * size.x * size.y * 4LL);
}

void BM_GrabScreenSharedMemory(benchmark::State& state) {
    GrabWith(state, platform::X11Platform::GrabMethod::SharedMemory);
}
BENCHMARK(BM_GrabScreenSharedMemory)->Unit(benchmark::kMillisecond);

void BM_GrabScreenGetImage(benchmark::State& state) {
    GrabWith(state, platform::X11Platform::GrabMethod::GetImage);
}
BENCHMARK(BM_GrabScreenGetImage)->Unit(benchmark::kMillisecond);

// The floor: copying the server's 32-bit pixels once, no conversion, no X.
void BM_CopyScreenBytes(benchmark::State& state) {
    platform::X11Platform* x11 = Display(state);
    if (!x11) return;
    const wxSize size = x11->ScreenSize();
    const size_t bytes = size.x * size.y * 4ull;
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CopyScreenBytes)->Unit(benchmark::kMillisecond);

// Fifty windows of the fixture program, placed in a grid.
class FiftyWindows {
public:
    FiftyWindows() {
        const char* build = getenv("KESTRUN_BUILD_DIR");
        const std::string program = std::string(build ? build : ".") + "/fixtures/pattern_window";
        for (int i = 0; i < 50; ++i) {
            std::vector<std::string> arguments = {program,
                                                  "KestrunBench",
                                                  std::to_string(20 + (i % 10) * 120),
                                                  std::to_string(20 + (i / 10) * 150),
                                                  "100",
                                                  "80"};
            std::vector<char*> argv;
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            pid_t pid;
            if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
                pids.push_back(pid);
        }
    }
    ~FiftyWindows() {
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    }
    // Waits until the window manager shows them all.
    bool Ready(platform::Platform& system) {
        for (int tries = 0; tries < 600; ++tries) {
            int shown = 0;
            for (platform::WindowHandle window : system.TopLevelWindows())
                shown += system.WindowClassName(window) == "KestrunBench";
            if (shown == 50) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::vector<pid_t> pids;
};

// Times `build` (which answers the number of top-level windows) with the fifty shown.
template <typename Build>
void WithFiftyWindows(benchmark::State& state, Build build) {
    platform::X11Platform* x11 = Display(state);
    if (!x11) return;
    FiftyWindows windows;
    if (!windows.Ready(*x11)) {
        state.SkipWithError("the fixture windows did not show");
        return;
    }
    size_t count = 0;
    for (auto _ : state) count = build(*x11);
    state.SetLabel(std::to_string(count) + " top-level windows");
}

void BM_BuildWindowTree50(benchmark::State& state) {
    WithFiftyWindows(state, [](platform::X11Platform&) {
        CaptureController& controller = CaptureController::Get();
        controller.BuildWindowTree();
        benchmark::DoNotOptimize(controller.root.children.data());
        return controller.root.children.size();
    });
}
BENCHMARK(BM_BuildWindowTree50)->Unit(benchmark::kMillisecond);

// For comparison: the same facts read by one call (and one wait for the server) each.
void BM_ReadWindowTree50OneCallEach(benchmark::State& state) {
    WithFiftyWindows(state, [](platform::X11Platform& x11) {
        const platform::Platform::WindowFacts tree = x11.Platform::ReadWindowTree();
        benchmark::DoNotOptimize(tree.children.data());
        return tree.children.size();
    });
}
BENCHMARK(BM_ReadWindowTree50OneCallEach)->Unit(benchmark::kMillisecond);

// From a synthetic 1920 x 1080 frozen screen: a plain window and a shaped one.
void CutWindow(benchmark::State& state, const wxRegion& region) {
    CaptureController& controller = CaptureController::Get();
    controller.screen = std::make_shared<Picture>(1920, 1080);
    Picture out;
    for (auto _ : state) {
        if (!controller.CutRegion(out, region)) {
            state.SkipWithError("cut failed");
            break;
        }
        benchmark::DoNotOptimize(out.GetData());
    }
    controller.screen.reset();
}

void BM_CutRegion1000x800(benchmark::State& state) {
    CutWindow(state, wxRegion(wxRect(300, 100, 1000, 800)));
}
BENCHMARK(BM_CutRegion1000x800)->Unit(benchmark::kMillisecond);

void BM_CutRegion1000x800Shaped(benchmark::State& state) {
    wxRegion rounded;  // rounded corners, one band per row like a real shape
    for (int y = 0; y < 800; ++y) {
        const int d = std::min(y, 799 - y);
        const int inset = d < 20 ? 20 - d : 0;
        rounded.Union(300 + inset, 100 + y, 1000 - 2 * inset, 1);
    }
    CutWindow(state, rounded);
}
BENCHMARK(BM_CutRegion1000x800Shaped)->Unit(benchmark::kMillisecond);

}  // namespace
