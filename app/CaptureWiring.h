// Connects the capture engine to the overlay, the output targets and the tray icon.
#pragma once

#include <functional>

#include "capture/CaptureController.h"

// Gives the capture controller the program's host; call once at start-up.
void InstallCaptureHost();

// Hands a finished capture to `send`: through the picture editor first when `edit`, and
// then only when the user sends it (nothing when the user discards it).
void DeliverCapture(const Picture& picture, bool edit,
                    const std::function<void(const Picture&)>& send);

// Runs the selection overlay on the frozen screen; false when the user cancelled.
bool SelectOnOverlay(const SharedPicture& screen, WindowNode& tree, OverlaySelection& selection);
