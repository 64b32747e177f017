// Connects the capture engine to the overlay, the output targets and the tray icon.
#pragma once

#include <functional>

#include "capture/CaptureController.h"

// Gives the capture controller the program's host, and the capture notices their
// Edit; call once at start-up.
void InstallCaptureHost();

// Hands a finished capture to `send`: through the picture editor first when `edit`, and
// then only when the user sends it (nothing when the user discards it). Every way to
// the editor and on to the targets goes through here.
void DeliverCapture(const Picture& picture, bool edit,
                    const std::function<void(const Picture&)>& send);

// Edit on a capture's notice: the editor on that picture, and on Send the edited
// picture goes to the targets as a new capture (a file already written stays as it
// is). Ignored while a capture or another such edit runs.
void EditNoticedCapture(const Picture& picture);

// Runs the selection overlay on the frozen screen; false when the user cancelled.
bool SelectOnOverlay(const SharedPicture& screen, WindowNode& tree, OverlaySelection& selection);
// From now on the overlay of the next request is made ahead of it, while the program
// waits (the program in the tray, once its resources are loaded); until DropReadyOverlay,
// which must come before the toolkit ends.
void KeepOverlayReady();
void DropReadyOverlay();

// Lets the program's own windows (the countdown, the tray icon's menu) take input and
// draw during a capture's waits, also where no event loop runs (a one-shot).
void KeepProgramResponsive();

class TavCountdownWindow;

// What a delayed capture shows while it waits: the seconds left on the screen,
// Escape to cancel, and, where the program has a tray icon, its tooltip and menu.
class CountdownDisplay {
public:
    explicit CountdownDisplay(bool withTrayIcon) : withTrayIcon(withTrayIcon) {}
    ~CountdownDisplay() { End(); }
    CountdownDisplay(const CountdownDisplay&) = delete;
    CountdownDisplay& operator=(const CountdownDisplay&) = delete;
    void Tick(int seconds);
    // Takes all of it off the screen and waits until what it covered is drawn again.
    void End();

private:
    const bool withTrayIcon;
    TavCountdownWindow* window = nullptr;
    bool escapeGrabbed = false;
};
