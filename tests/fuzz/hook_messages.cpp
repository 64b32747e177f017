// Fuzz target: the scroll hook library's messages, as the library itself is loaded.
// Whatever redraws it is told of, the rectangle it hands out to grab lies inside the
// window's client area and is not empty, or is none (all zero).
#include <dlfcn.h>

#include <climits>

#include "fuzz/FuzzInput.h"
#include "platform/hook/CapMSG.h"

namespace {
// The five entry points, looked up once in LLVMFuzzerInitialize and then called by every run
// through these pointers.
CapEntry hook, setWindow, startWatch, keySent, nextRect;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // RTLD_NOW resolves every symbol at load time. A library that cannot be loaded stops the
    // fuzzer before any input is tried.
    void* library = dlopen(KESTRUN_BUILD_DIR "/CapMSG.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load the scroll hook library: %s\n", dlerror());
        std::abort();
    }
    for (auto [entry, name] : {std::pair{&hook, CAP_HOOK_PROC},
                               {&setWindow, CAP_SET_WINDOW},
                               {&startWatch, CAP_START_WATCH},
                               {&keySent, CAP_KEY_SENT},
                               {&nextRect, CAP_NEXT_RECT}}) {
        *entry = reinterpret_cast<CapEntry>(dlsym(library, name));
        // A missing entry point aborts here, so no run calls through a null pointer.
        if (!*entry) std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    // Every run first calls setWindow with the same fixed value, so each input starts from one
    // window setting whatever earlier inputs did.
    setWindow(0, 0, 0x4200001);
    // The largest client area any redraw since the watch began told of.
    int32_t widest = 0, tallest = 0;
    while (!input.Empty()) {
        // Each step takes one of five calls from the input. Once the input runs out, the loop
        // ends.
        switch (input.Int(0, 4)) {
            case 0:
                setWindow(0, 0, input.Int(0, INT_MAX));
                // The bounds restart, so a later rectangle is checked only against redraws
                // reported after this window change.
                widest = tallest = 0;
                break;
            case 1:
                startWatch(0, 0, 0);
                widest = tallest = 0;
                break;
            case 2: {
                int32_t pages = -1;
                // The count starts at -1, so a count the library leaves unwritten fails the check,
                // as does zero or a negative count.
                keySent(0, 0, reinterpret_cast<intptr_t>(&pages));
                FUZZ_CHECK(pages > 0);
                break;
            }
            case 3: {
                CapMessage message;
                message.message = input.Int(0, 2);
                message.left = input.Int(INT_MIN, INT_MAX);
                message.top = input.Int(INT_MIN, INT_MAX);
                message.right = input.Int(INT_MIN, INT_MAX);
                message.bottom = input.Int(INT_MIN, INT_MAX);
                message.clientWidth = input.Int(INT_MIN, INT_MAX);
                message.clientHeight = input.Int(INT_MIN, INT_MAX);
                // The first argument is drawn from -1 and 0, so the hook is called with both
                // values.
                hook(input.Int(-1, 0), 0, reinterpret_cast<intptr_t>(&message));
                // The bounds take the largest client size of any message sent, whichever of the
                // three message values it carries.
                widest = std::max(widest, message.clientWidth);
                tallest = std::max(tallest, message.clientHeight);
                break;
            }
            default: {
                // Starting at -1 means a rectangle the library does not write is neither all zero
                // nor inside the bounds, so it fails.
                int32_t rect[4] = {-1, -1, -1, -1};
                nextRect(0, 0, reinterpret_cast<intptr_t>(rect));
                const bool none = !rect[0] && !rect[1] && !rect[2] && !rect[3];
                FUZZ_CHECK(none || (0 <= rect[0] && rect[0] < rect[2] && rect[2] <= widest &&
                                    0 <= rect[1] && rect[1] < rect[3] && rect[3] <= tallest));
                // Each rectangle taken resets the bounds, so the next one is judged only by
                // redraws reported after it.
                widest = tallest = 0;
            }
        }
    }
    return 0;
}
