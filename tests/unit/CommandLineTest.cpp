// Reading the command line: modes, help and version, mistakes, and "/h".
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "settings/CaptureSettings.h"

namespace {

TEST(CommandLine, ReadsWhatTheStartAsksFor) {
    using R = CommandLineRequest;
    struct Case {
        std::vector<std::string> arguments;
        R::Action action;
        bool hidden;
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
        for (const std::string& argument : c.arguments) line += " " + argument;
        const R request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.action, c.action) << line;
        if (c.action == R::Error) {
            EXPECT_FALSE(request.error.empty()) << line;
            continue;
        }
        if (c.action != R::Run) continue;
        EXPECT_EQ(request.hidden, c.hidden) << line;
        EXPECT_EQ(request.captureMode, c.mode) << line;
    }
    EXPECT_EQ(ParseCommandLine({"--bogus=1"}).error, "unknown option '--bogus=1'");
}

}  // namespace
