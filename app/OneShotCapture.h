// One-shot captures for scripts: one capture into one file, on its own beside the
// tray program (no single-instance check, tray icon, hot key or update check).
#pragma once

#include "app/CommandLine.h"

// Call before the first use of the settings: they are read but never written, and
// message boxes and the log go to standard error, where a script reads them.
void PrepareOneShotCapture();

// Captures once in the request's mode with the settings' effects and writes the
// picture to the request's file only, whatever the settings' targets say. Returns
// the exit status: 0 written, 1 cancelled or failed (nothing written).
int RunOneShotCapture(const CommandLineRequest& request);
