// Timing trace of a capture's stages: off unless KESTRUN_TRACE is set in the environment.
#include "capture/CaptureTrace.h"

#include <wx/utils.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/Platform.h"

namespace {

bool Enabled() {
    // The environment is read once, on the first call; only whether the variable exists counts,
    // not its value.
    static const bool enabled = wxGetEnv("KESTRUN_TRACE", nullptr);
    return enabled;
}

// Zero until TraceCaptureStart runs, so earlier lines count from the platform clock's zero.
std::atomic<long long> started{0};

}  // namespace

void TraceCaptureStart() {
    if (Enabled()) started = platform::Get().SteadyMilliseconds();
}

void TraceCapture(const char* format, ...) {
    if (!Enabled()) return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    // Text longer than 255 characters is cut off by vsnprintf.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "kestrun trace %6lld ms: %s\n",
                 platform::Get().SteadyMilliseconds() - started.load(), text);
}
