// Command-line reading: a small parser of our own, since "/h" and the exit
// statuses do not fit the toolkit's parser.
#include "app/CommandLine.h"

#include <wx/intl.h>

#include <string>

#include "output/FileNaming.h"
#include "settings/CaptureSettings.h"

namespace {

CommandLineRequest Failure(const wxString& error) {
    CommandLineRequest request;
    request.action = CommandLineRequest::Error;
    request.error = error.utf8_string();
    return request;
}

// An argument as the messages show it: not UTF-8, byte for byte rather than not at all.
wxString Shown(const std::string& argument) {
    const wxString text = wxString::FromUTF8(argument);
    if ((!text.empty() && IsUnicodeText(text)) || argument.empty()) return text;
    return wxString(argument.c_str(), wxConvISO8859_1);
}

// The file type of a one-shot's output from its extension; an error text for none.
wxString OutputFileType(const std::string& path, int& fileType) {
    fileType = CaptureFileType::Png;
    if (path == "-") return wxString();
    const wxString shownPath = Shown(path);
    // TRANSLATORS: the file types a one-shot capture writes; keep the extensions.
    const wxString fileTypes = _(".png, .jpg (.jpeg), .bmp, .tif (.tiff) or .xpm");
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A leading dot starts a hidden file's name, not an extension.
    if (dot == std::string::npos || dot == 0)
        // TRANSLATORS: %1$s is the file name given, %2$s the list of extensions.
        return wxString::Format(_("cannot tell the file type of '%1$s' without an extension "
                                  "(use %2$s, or '-' for PNG on standard output)"),
                                shownPath, fileTypes);
    const std::string extension = name.substr(dot + 1);
    fileType = FileTypeOfExtension(wxString::FromUTF8(extension.c_str()));
    if (fileType >= 0) return wxString();
    // TRANSLATORS: %1$s is the extension given (without its dot), %2$s the file name,
    // %3$s the list of extensions the program writes.
    return wxString::Format(_("unknown file type '.%1$s' of '%2$s' (use %3$s)"), Shown(extension),
                            shownPath, fileTypes);
}
}  // namespace

// A whole number of 0 to max written with digits only; -1 for anything else.
int SmallNumber(const std::string& text, int max) {
    if (text.empty() || text.size() > 5) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= max ? value : -1;
}

// The value of "--name=VALUE" or of "--name VALUE" (the next argument); false when
// the argument is not that option.
bool OptionValue(const std::string& name, const std::vector<std::string>& arguments, size_t& i,
                 std::string& value, bool& missing) {
    const std::string& argument = arguments[i];
    missing = false;
    if (argument == name) {
        if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            missing = true;
        return true;
    }
    if (argument.rfind(name + "=", 0) != 0) return false;
    value = argument.substr(name.size() + 1);
    missing = value.empty();
    return true;
}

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
    std::string oneShotOption;  // as given, for the messages
    bool outputGiven = false;
    std::string value;
    bool missing = false;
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
                    _("option '--capture' needs a mode: window, region, scrolling or "
                      "fullscreen"));
            request.captureMode = CaptureModeFromName(mode);
            request.captureName = mode;
            if (request.captureMode < 0)
                // TRANSLATORS: %s is the mode given; the mode names stay as they are.
                return Failure(wxString::Format(
                    _("unknown capture mode '%s' (use window, region, scrolling or fullscreen)"),
                    Shown(mode)));
        } else if (OptionValue("--delay", arguments, i, value, missing)) {
            request.delay = missing ? -1 : SmallNumber(value, SettingLimits::MaxCaptureDelay);
            if (request.delay < 0)
                // TRANSLATORS: %d is the longest delay, in seconds.
                return Failure(
                    wxString::Format(_("option '--delay' needs a number of seconds from 0 to %d"),
                                     SettingLimits::MaxCaptureDelay));
        } else if (OptionValue("--monitor", arguments, i, value, missing)) {
            request.monitorGiven = true;
            request.monitorCurrent = value == "current";
            request.monitorNumber = request.monitorCurrent ? -1 : SmallNumber(value, 99);
            if (missing || (!request.monitorCurrent && request.monitorNumber < 0))
                return Failure(
                    _("option '--monitor' needs 'current' (the monitor under the pointer) or a "
                      "monitor's number (0 the primary one)"));
        } else if (argument == "--edit") {
            request.edit = true;
        } else if (argument == "--fullscreen" || argument == "--region" || argument == "--window") {
            const int mode = CaptureModeFromName(argument.substr(2));
            if (request.oneShotMode >= 0 && request.oneShotMode != mode)
                return Failure(_("choose one of --fullscreen, --region and --window"));
            request.oneShotMode = mode;
            oneShotOption = argument;
        } else if (argument == "-o" || argument == "--output" ||
                   argument.rfind("--output=", 0) == 0) {
            const std::string name = argument == "-o" ? "-o" : "--output";
            std::string path;
            if (argument.size() > 8)
                path = argument.substr(9);
            else if (i + 1 < arguments.size())
                path = arguments[++i];
            if (path.empty())
                // TRANSLATORS: %s is the option as given: -o or --output.
                return Failure(wxString::Format(
                    _("option '%s' needs a file name (or '-' for standard output)"), name));
            if (outputGiven) return Failure(_("only one output file can be given"));
            outputGiven = true;
            request.outputPath = path;
        } else {
            // TRANSLATORS: %s is the option as given.
            return Failure(wxString::Format(_("unknown option '%s'"), Shown(argument)));
        }
    }
    if (request.oneShotMode >= 0 && !outputGiven)
        // TRANSLATORS: %s is the one-shot option given: --fullscreen, --region or
        // --window. FILE stands for a file name, as in the help.
        return Failure(wxString::Format(
            _("option '%s' needs -o FILE, the file to write (or '-o -' for standard output)"),
            oneShotOption));
    if (outputGiven && request.oneShotMode < 0)
        return Failure(_("option '-o' needs --fullscreen, --region or --window"));
    if (request.oneShotMode >= 0 && request.captureMode >= 0)
        // TRANSLATORS: %s is the one-shot option given: --fullscreen, --region or --window.
        return Failure(wxString::Format(_("--capture hands a capture to the running program, "
                                          "%s -o captures once on its own: choose one"),
                                        oneShotOption));
    if (request.delay >= 0 && request.captureMode < 0 && request.oneShotMode < 0)
        return Failure(_("option '--delay' goes with --capture or a one-shot capture"));
    if (request.monitorGiven && request.oneShotMode != CaptureMode::FullScreen)
        return Failure(_("option '--monitor' goes with --fullscreen -o FILE"));
    if (request.edit && request.oneShotMode < 0 && request.captureMode < 0)
        return Failure(
            _("option '--edit' needs --capture=MODE, or --fullscreen, --region or "
              "--window with -o FILE"));
    if (request.oneShotMode >= 0 && request.hidden)
        // TRANSLATORS: %s is the one-shot option given: --fullscreen, --region or --window.
        return Failure(wxString::Format(
            _("'/h' starts the program in the tray; it does not go with %s"), oneShotOption));
    if (request.oneShotMode >= 0) {
        const wxString problem = OutputFileType(request.outputPath, request.outputFileType);
        if (!problem.empty()) return Failure(problem);
    }
    return request;
}

std::string UsageText() {
    // In pieces a translator can take one at a time; the manual page is made from the
    // English text.
    wxString text =
        // TRANSLATORS: the usage lines of --help. Keep "kestrun", the options and
        // OPTION and FILE as they are.
        _("Usage: kestrun [OPTION]\n"
          "   or: kestrun --fullscreen|--region|--window [--edit] -o FILE\n");
    text +=
        _("Morvane Screen Capture: captures a window, a region, a scrolling window or the\n"
          "whole screen. Only one copy runs at a time; a second start hands its request to "
          "it.\n");
    text += "\n";
    text +=
        // TRANSLATORS: the options of --help. Keep the options, MODE, SECONDS and the mode
        // names as they are, the descriptions in their column (the 20th) and the lines
        // under 80 columns (a Chinese or Japanese character takes two).
        _("  --capture=MODE   start a capture as the hot key would; MODE is window, region,\n"
          "                   scrolling or fullscreen (starts the program in the tray when\n"
          "                   it is not running yet)\n"
          "  --delay=SECONDS  with --capture or a one-shot: wait 0 to 60 seconds before the\n"
          "                   screen is taken (Escape cancels)\n"
          "  --edit           with --capture or a one-shot: open the picture editor first;\n"
          "                   its Send passes the edited picture on, Escape drops it\n"
          "  /h               start in the tray, with the main window hidden\n"
          "  -h, --help       print this help and exit\n"
          "  --version        print the version and exit\n");
    text += "\n";
    text +=
        // TRANSLATORS: as the options above; keep FILE, N, current and '-o -' as they are.
        _("One-shot captures, for scripts: capture once, write FILE and exit. They run on\n"
          "their own, beside a running copy, and read the settings without changing them.\n"
          "  --fullscreen     the whole screen (every monitor)\n"
          "  --monitor=current|N  with --fullscreen: only the monitor under the pointer,\n"
          "                   or monitor N (0 the primary, then as xrandr lists them)\n"
          "  --region         drag a rectangle on the frozen screen\n"
          "  --window         point at a window and click (Enter takes it too)\n"
          "  -o, --output=FILE  the file to write, replaced when it exists; its extension\n"
          "                   gives the type: .png, .jpg, .bmp, .tif or .xpm. '-o -'\n"
          "                   writes PNG to standard output\n"
          "Escape or a right click cancels. The settings' cursor, margin and stroke apply;\n"
          "the picture goes to FILE only, never to the clipboard or another program.\n");
    text += "\n";
    text +=
        _("Exit status: 0 on success, 1 on failure or when cancelled, 2 for a mistake on\n"
          "the command line.\n");
    return text.utf8_string();
}

std::string VersionText() {
    return "kestrun (Morvane Screen Capture) " KESTRUN_VERSION "\n";
}
