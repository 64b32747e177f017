// Command-line reading: a small parser of our own, since "/h" and the exit
// statuses do not fit the toolkit's parser.
#include "app/CommandLine.h"

#include "settings/CaptureSettings.h"

namespace {

CommandLineRequest Failure(const std::string& error) {
    CommandLineRequest request;
    request.action = CommandLineRequest::Error;
    request.error = error;
    return request;
}

}  // namespace

int CaptureModeFromName(const std::string& name) {
    if (name == "window") return CaptureMode::Window;
    if (name == "region") return CaptureMode::Region;
    if (name == "scrolling") return CaptureMode::Scrolling;
    if (name == "fullscreen") return CaptureMode::FullScreen;
    return -1;
}

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineRequest request;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i == 0 && argument == "/h") {
            request.hidden = true;
            continue;
        }
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') continue;
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            // Asking for help wins over everything else on the line.
            CommandLineRequest help;
            help.action = CommandLineRequest::Help;
            return help;
        } else if (argument == "--version") {
            request.action = CommandLineRequest::Version;
        } else if (argument.rfind("--capture", 0) == 0 &&
                   (argument.size() == 9 || argument[9] == '=')) {
            std::string mode;
            if (argument.size() > 9)
                mode = argument.substr(10);
            else if (i + 1 < arguments.size())
                mode = arguments[++i];
            else
                return Failure(
                    "option '--capture' needs a mode: window, region, scrolling or "
                    "fullscreen");
            request.captureMode = CaptureModeFromName(mode);
            request.captureName = mode;
            if (request.captureMode < 0)
                return Failure("unknown capture mode '" + mode +
                               "' (use window, region, scrolling or fullscreen)");
        } else {
            return Failure("unknown option '" + argument + "'");
        }
    }
    return request;
}

std::string UsageText() {
    return "Usage: kestrun [OPTION]\n"
           "Morvane Screen Capture: captures a window, a region, a scrolling window or the\n"
           "whole screen. Only one copy runs at a time; a second start hands its request to it.\n"
           "\n"
           "  --capture=MODE   start a capture as the hot key would; MODE is window, region,\n"
           "                   scrolling or fullscreen (starts the program in the tray when\n"
           "                   it is not running yet)\n"
           "  /h               start in the tray, with the main window hidden\n"
           "  -h, --help       print this help and exit\n"
           "  --version        print the version and exit\n"
           "\n"
           "Exit status: 0 on success, 1 on failure, 2 for a mistake on the command line.\n";
}

std::string VersionText() {
    return "kestrun (Morvane Screen Capture) " KESTRUN_VERSION "\n";
}
