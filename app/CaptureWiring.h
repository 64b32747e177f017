// Connects the capture engine to the overlay, the output targets and the tray icon.
#pragma once

// Gives the capture controller the program's host; call once at start-up.
void InstallCaptureHost();
