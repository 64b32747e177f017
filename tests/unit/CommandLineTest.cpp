// Reading the command line: modes, help and version, mistakes, and "/h".
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "settings/CaptureSettings.h"

namespace {

// Every case goes through ParseCommandLine. Only Run cases have their hidden flag and capture mode
// compared, while Error cases need just a non-empty message. A mode of -1 means no capture is
// asked for at start.
TEST(CommandLine, ReadsWhatTheStartAsksFor) {
    using R = CommandLineRequest;
    // A case pairs the arguments with the action they must yield; hidden and mode are read only
    // when that action is Run.
    struct Case {
        std::vector<std::string> arguments;
        R::Action action;
        bool hidden;
        // A CaptureMode value, or -1 when the arguments ask for no capture.
        int mode;
    } cases[] = {
        {{}, R::Run, false, -1},
        {{"/h"}, R::Run, true, -1},
        {{"--capture=window"}, R::Run, false, CaptureMode::Window},
        {{"--capture=region"}, R::Run, false, CaptureMode::Region},
        {{"--capture", "scrolling"}, R::Run, false, CaptureMode::Scrolling},
        {{"/h", "--capture=fullscreen"}, R::Run, true, CaptureMode::FullScreen},
        // "/h" counts only first and exactly; other plain words are ignored.
        {{"--capture=region", "/h"}, R::Run, false, CaptureMode::Region},
        {{"/H"}, R::Run, false, -1},
        {{"picture.png", "-"}, R::Run, false, -1},
        {{"--", "--nonsense"}, R::Run, false, -1},
        {{"--help"}, R::Help, false, -1},
        {{"-h"}, R::Help, false, -1},
        {{"--capture=region", "--help"}, R::Help, false, -1},
        {{"--nonsense", "--help"}, R::Error, false, -1},
        {{"--version"}, R::Version, false, -1},
        {{"--nonsense"}, R::Error, false, -1},
        {{"-x"}, R::Error, false, -1},
        {{"--capture=Region"}, R::Error, false, -1},
        {{"--capture="}, R::Error, false, -1},
        {{"--capture"}, R::Error, false, -1},
        {{"--captures=region"}, R::Error, false, -1},
    };
    for (const Case& c : cases) {
        std::string line;
        // The arguments are joined with leading spaces, so {"/h", "--capture=fullscreen"} becomes
        // " /h --capture=fullscreen" and each failed expectation names its case.
        for (const std::string& argument : c.arguments) line += " " + argument;
        const R request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.action, c.action) << line;
        // Error cases check only that some message is there; the exact wording is pinned once,
        // below the loop.
        if (c.action == R::Error) {
            EXPECT_FALSE(request.error.empty()) << line;
            continue;
        }
        // Help and Version carry nothing further to compare, so only Run requests reach the hidden
        // and mode checks.
        if (c.action != R::Run) continue;
        EXPECT_EQ(request.hidden, c.hidden) << line;
        EXPECT_EQ(request.captureMode, c.mode) << line;
    }
    // The message quotes the whole argument as given, value and all, not just the part before "=".
    EXPECT_EQ(ParseCommandLine({"--bogus=1"}).error, "unknown option '--bogus=1'");
    // Bytes past the last code point are shown byte for byte, as any other that is not UTF-8.
    EXPECT_EQ(ParseCommandLine({"--x=\xf4\x9b\x9a\x93"}).error,
              "unknown option '--x=\xc3\xb4\xc2\x9b\xc2\x9a\xc2\x93'");
}

// --edit goes with a capture asked for, and only with one.
TEST(CommandLine, EditGoesWithACapture) {
    // Gives 1 or 0 for the edit flag when the request runs, and -1 for any other action, so one
    // number shows both whether parsing succeeded and the flag.
    const auto edit = [](std::vector<std::string> arguments) {
        const CommandLineRequest request = ParseCommandLine(arguments);
        return request.action == CommandLineRequest::Run ? int(request.edit) : -1;
    };
    // --edit is accepted before or after --capture, in either its "=" or its separate-word form,
    // and alongside a one-shot capture.
    EXPECT_EQ(edit({"--capture=region", "--edit"}), 1);
    EXPECT_EQ(edit({"--edit", "--capture", "fullscreen"}), 1);
    EXPECT_EQ(edit({"--region", "--edit", "-o", "shot.png"}), 1);
    EXPECT_EQ(edit({"--capture=region"}), 0);
    // With no capture, or only "/h", --edit makes the request something other than Run.
    EXPECT_EQ(edit({"--edit"}), -1);
    EXPECT_EQ(edit({"/h", "--edit"}), -1);
}

// One-shot captures: the mode, the file and its type, and every way to get them wrong,
// each caught before the toolkit starts.
TEST(CommandLine, ReadsOneShotCaptures) {
    // The file type comes from the extension, whatever its case: "b.JPG" gives Jpg and "g.Xpm"
    // gives Xpm. "jpeg" and "tiff" map to the same types as "jpg" and "tif". The path is kept
    // exactly as given.
    struct Good {
        std::vector<std::string> arguments;
        int mode;
        std::string path;
        int fileType;
    } good[] = {
        {{"--fullscreen", "-o", "a.png"}, CaptureMode::FullScreen, "a.png", CaptureFileType::Png},
        {{"-o", "shots/b.JPG", "--region"},
         CaptureMode::Region,
         "shots/b.JPG",
         CaptureFileType::Jpg},
        {{"--window", "--output=c.jpeg"}, CaptureMode::Window, "c.jpeg", CaptureFileType::Jpg},
        {{"--window", "--output", "/tmp/my.shots/d.bmp"},
         CaptureMode::Window,
         "/tmp/my.shots/d.bmp",
         CaptureFileType::Bmp},
        {{"--region", "-o", "e.tiff"}, CaptureMode::Region, "e.tiff", CaptureFileType::Tif},
        {{"--region", "-o", "f.tif", "--region"},
         CaptureMode::Region,
         "f.tif",
         CaptureFileType::Tif},
        {{"--fullscreen", "-o", "g.Xpm"}, CaptureMode::FullScreen, "g.Xpm", CaptureFileType::Xpm},
        // Standard output takes PNG; a file name may start with a dash after -o.
        {{"--fullscreen", "-o", "-"}, CaptureMode::FullScreen, "-", CaptureFileType::Png},
        {{"--fullscreen", "-o", "-x.png"}, CaptureMode::FullScreen, "-x.png", CaptureFileType::Png},
    };
    for (const Good& c : good) {
        const CommandLineRequest request = ParseCommandLine(c.arguments);
        // A case is labelled by its first two arguments only; every good case has at least two.
        const std::string line = c.arguments[0] + " " + c.arguments[1];
        // ASSERT ends the test at the first refused case and prints the parser's message, since
        // the field checks after it would mean nothing.
        ASSERT_EQ(request.action, CommandLineRequest::Run) << line << ": " << request.error;
        EXPECT_EQ(request.oneShotMode, c.mode) << line;
        EXPECT_EQ(request.outputPath, c.path) << line;
        EXPECT_EQ(request.outputFileType, c.fileType) << line;
        // A one-shot request leaves captureMode at -1 and hidden false, keeping it apart from the
        // --capture and "/h" ways of starting.
        EXPECT_EQ(request.captureMode, -1) << line;
        EXPECT_FALSE(request.hidden) << line;
    }
    // No one-shot without its options.
    EXPECT_EQ(ParseCommandLine({"--capture=region"}).oneShotMode, -1);

    // Each bad case names a fragment that must appear somewhere in the error, so the wording
    // around that fragment may change freely.
    struct Bad {
        std::vector<std::string> arguments;
        std::string error;
    } bad[] = {
        {{"--region"}, "option '--region' needs -o FILE"},
        {{"--fullscreen", "x.png"}, "option '--fullscreen' needs -o FILE"},
        {{"-o", "a.png"}, "option '-o' needs --fullscreen, --region or --window"},
        {{"--fullscreen", "-o"}, "option '-o' needs a file name"},
        {{"--fullscreen", "-o", ""}, "option '-o' needs a file name"},
        {{"--fullscreen", "--output="}, "option '--output' needs a file name"},
        {{"--fullscreen", "-o", "a.png", "-o", "b.png"}, "only one output file"},
        {{"--region", "--window", "-o", "a.png"}, "choose one of --fullscreen, --region"},
        {{"--capture=region", "-o", "a.png"}, "option '-o' needs --fullscreen"},
        {{"--capture=region", "--region", "-o", "a.png"}, "--capture hands a capture"},
        {{"/h", "--fullscreen", "-o", "a.png"}, "'/h' starts the program in the tray"},
        {{"--fullscreen", "-o", "a.gif"}, "unknown file type '.gif' of 'a.gif'"},
        {{"--fullscreen", "-o", "a.png.txt"}, "unknown file type '.txt'"},
        {{"--fullscreen", "-o", "shot"}, "cannot tell the file type of 'shot'"},
        {{"--fullscreen", "-o", "my.shots/shot"}, "cannot tell the file type of 'my.shots/shot'"},
        {{"--fullscreen", "-o", "dir/.png"}, "cannot tell the file type"},
        {{"--fullscreen", "-o", "a."}, "unknown file type '.'"},
        {{"--scrolling", "-o", "a.png"}, "unknown option '--scrolling'"},
    };
    for (const Bad& c : bad) {
        std::string line;
        for (const std::string& argument : c.arguments) line += " " + argument;
        const CommandLineRequest request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.action, CommandLineRequest::Error) << line;
        // find() looks for the fragment as a substring, so a message may say more than the
        // fragment, e.g. "unknown file type '.txt'" inside a longer sentence.
        EXPECT_NE(request.error.find(c.error), std::string::npos) << line << ": " << request.error;
    }
    // Help still wins; the mode names and the types are in it.
    EXPECT_EQ(ParseCommandLine({"--region", "--help"}).action, CommandLineRequest::Help);
    // The usage text must name each one-shot mode, -o, at least the .jpg type, and the quoted "-o
    // -" form that writes to standard output.
    for (const char* word : {"--fullscreen", "--region", "--window", "-o", ".jpg", "'-o -'"})
        EXPECT_NE(UsageText().find(word), std::string::npos) << word;
}

// The delay and the monitor: numbers in their ranges, with the options they go with.
TEST(CommandLine, ReadsDelayAndMonitor) {
    // A delay of -1 means none was given. "--monitor=current" sets only monitorCurrent, while a
    // number sets only monitorNumber, which is -1 when absent.
    struct Good {
        std::vector<std::string> arguments;
        int delay;
        bool monitorCurrent;
        int monitorNumber;
    } good[] = {
        {{"--capture=region", "--delay=5"}, 5, false, -1},
        {{"--delay", "60", "--capture", "window"}, 60, false, -1},
        {{"--fullscreen", "--delay=0", "-o", "a.png"}, 0, false, -1},
        {{"--fullscreen", "--monitor=current", "-o", "a.png"}, -1, true, -1},
        {{"--fullscreen", "--monitor", "1", "--delay=3", "-o", "a.png"}, 3, false, 1},
        {{"--region", "--delay=2", "-o", "a.png"}, 2, false, -1},
    };
    for (const Good& c : good) {
        const CommandLineRequest request = ParseCommandLine(c.arguments);
        // Only the first two arguments label a case; all good cases have at least two.
        const std::string line = c.arguments[0] + " " + c.arguments[1];
        ASSERT_EQ(request.action, CommandLineRequest::Run) << line << ": " << request.error;
        EXPECT_EQ(request.delay, c.delay) << line;
        EXPECT_EQ(request.monitorCurrent, c.monitorCurrent) << line;
        EXPECT_EQ(request.monitorNumber, c.monitorNumber) << line;
    }
    // A missing, empty, negative, fractional or over-60 delay all give the same range message.
    // --delay needs --capture or a one-shot, and "/h" does not count as either. --monitor goes
    // only with the one-shot --fullscreen, not with --capture=fullscreen, and takes 'current' or a
    // number.
    struct Bad {
        std::vector<std::string> arguments;
        std::string error;
    } bad[] = {
        {{"--capture=region", "--delay=61"}, "seconds from 0 to 60"},
        {{"--capture=region", "--delay=-1"}, "seconds from 0 to 60"},
        {{"--capture=region", "--delay=2.5"}, "seconds from 0 to 60"},
        {{"--capture=region", "--delay="}, "seconds from 0 to 60"},
        {{"--capture=region", "--delay"}, "seconds from 0 to 60"},
        {{"--delay=5"}, "'--delay' goes with --capture or a one-shot"},
        {{"/h", "--delay=5"}, "'--delay' goes with --capture or a one-shot"},
        {{"--region", "--monitor=current", "-o", "a.png"}, "'--monitor' goes with --fullscreen"},
        {{"--capture=fullscreen", "--monitor=1"}, "'--monitor' goes with --fullscreen"},
        {{"--fullscreen", "--monitor=left", "-o", "a.png"}, "needs 'current'"},
        {{"--fullscreen", "--monitor=", "-o", "a.png"}, "needs 'current'"},
    };
    for (const Bad& c : bad) {
        std::string line;
        for (const std::string& argument : c.arguments) line += " " + argument;
        const CommandLineRequest request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.action, CommandLineRequest::Error) << line;
        EXPECT_NE(request.error.find(c.error), std::string::npos) << line << ": " << request.error;
    }
}

}  // namespace
