// Turns X errors of a stretch of requests into a result instead of a crash.
#pragma once

typedef struct _XDisplay Display;

namespace platform {

// While one exists, X errors on its display are collected rather than reported by the
// toolkit (which would abort): windows may vanish while we read them.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to process the requests made so far and tells whether any
    // of them failed since the trap was set (or since the last call).
    bool Failed();

private:
    Display* display;
    bool gdkTrap = false;
};

}  // namespace platform
