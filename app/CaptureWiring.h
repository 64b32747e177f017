// Connects the capture engine to the overlay, the output targets and the tray icon.
#pragma once

#include "capture/CaptureController.h"

// Gives the capture controller the program's host; call once at start-up.
void InstallCaptureHost();

// Runs the selection overlay on the frozen screen; false when the user cancelled.
bool SelectOnOverlay(const SharedPicture& screen, WindowNode& tree, OverlaySelection& selection);
