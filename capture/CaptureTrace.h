// Timing trace of a capture's stages on standard error, when KESTRUN_TRACE is set.
#pragma once

// Starts the clock that later lines count from (the user's pick on the overlay).
void TraceCaptureStart();
// One line: milliseconds since the start, then the printf-style text.
void TraceCapture(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
