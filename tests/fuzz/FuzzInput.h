// What the fuzz targets share: reading choices from the fuzzer's bytes, and the check
// that stops the run when a result is wrong, not only when memory is.
#pragma once

#include <wx/debug.h>
#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Stops the run with a message; libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: wrong result: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// A failed check inside the toolkit (wxASSERT) means it was misused: stop there too.
inline void FailOnToolkitChecks() {
    wxSetAssertHandler([](const wxString& file, int line, const wxString& function,
                          const wxString& condition, const wxString& message) {
        std::fprintf(stderr, "toolkit check failed in %s (%s:%d): %s %s\n",
                     static_cast<const char*>(function.utf8_str()),
                     static_cast<const char*>(file.utf8_str()), line,
                     static_cast<const char*>(condition.utf8_str()),
                     static_cast<const char*>(message.utf8_str()));
        std::abort();
    });
}

// Takes numbers and strings from the front of the input; zeros once it runs out.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}

    // A number in [low, high].
    int Int(int low, int high) {
        if (high <= low) return low;
        uint32_t value = 0;
        const uint64_t range = uint64_t(int64_t(high) - low) + 1;
        for (uint64_t span = range; span > 1 && at < size; span >>= 8)
            value = (value << 8) | data[at++];
        return int(low + int64_t(value % range));
    }
    bool Bool() { return Int(0, 1) == 1; }
    // Up to `most` bytes.
    std::string Bytes(size_t most) {
        const size_t count =
            std::min<size_t>(Int(0, int(std::min<size_t>(most, 1 << 20))), size - at);
        std::string bytes(reinterpret_cast<const char*>(data + at), count);
        at += count;
        return bytes;
    }
    std::string Rest() {
        std::string bytes(reinterpret_cast<const char*>(data + at), size - at);
        at = size;
        return bytes;
    }
    bool Empty() const { return at >= size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};
