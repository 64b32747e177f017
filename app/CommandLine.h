// The program's command line: what a start asks for, read without the toolkit so
// --help, --version and mistakes are answered before any display is opened.
#pragma once

#include <string>
#include <vector>

struct CommandLineRequest {
    enum Action {
        Run,      // the tray program (the usual start), or a one-shot capture
        Help,     // print the usage text, exit 0
        Version,  // print the version, exit 0
        Error,    // print `error` and the usage hint, exit 2
    };
    Action action = Run;
    // "/h" as the first argument: start in the tray.
    bool hidden = false;
    // --capture=MODE: a capture-mode value, or -1 for none.
    int captureMode = -1;
    std::string captureName;  // its name as given
    // --fullscreen, --region or --window with -o FILE: capture once into FILE and
    // exit, beside the tray program rather than through it. The mode, or -1.
    int oneShotMode = -1;
    std::string outputPath;  // "-" for standard output
    // --edit: the capture asked for opens the picture editor before it is sent or written.
    bool edit = false;
    int outputFileType = -1;  // a CaptureFileType, from the extension (PNG for "-")
    // --delay=SECONDS with --capture or a one-shot: 0 to 60, or -1 when not given.
    int delay = -1;
    // --monitor with --fullscreen -o: "current" (the monitor under the pointer) or a
    // monitor's number (0 the primary).
    bool monitorGiven = false;
    bool monitorCurrent = false;
    int monitorNumber = -1;
    std::string error;
};

// Reads the arguments after the program name. "/h" counts only as the first
// argument and exactly so; other words that are not options are ignored.
CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments);

// The capture-mode value for "window", "region", "scrolling" or "fullscreen"; -1
// for anything else.
int CaptureModeFromName(const std::string& name);

// The text --help prints, and the one line --version prints.
std::string UsageText();
std::string VersionText();
