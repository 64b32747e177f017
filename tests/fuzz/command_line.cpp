// Fuzz target: the command line, NUL-separated arguments. Every request is one the
// program can act on: an error names its mistake, a one-shot has a file and its type,
// and a capture request names a mode.
#include <wx/init.h>

#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzInput.h"
#include "settings/CaptureSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer toolkit;
    FailOnToolkitChecks();  // the file-type names are the toolkit's strings
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (size) arguments.push_back(current);

    const CommandLineRequest request = ParseCommandLine(arguments);
    FUZZ_CHECK((request.action == CommandLineRequest::Error) == !request.error.empty());
    if (request.action == CommandLineRequest::Error) return 0;
    if (request.action == CommandLineRequest::Help) {
        FUZZ_CHECK(!request.hidden && request.captureMode < 0 && request.oneShotMode < 0);
        return 0;
    }
    FUZZ_CHECK(request.hidden == (!arguments.empty() && arguments[0] == "/h"));
    if (request.captureMode >= 0)
        FUZZ_CHECK(CaptureModeFromName(request.captureName) == request.captureMode);
    else
        FUZZ_CHECK(request.captureName.empty());
    if (request.oneShotMode >= 0) {
        FUZZ_CHECK(request.oneShotMode <= CaptureMode::FullScreen &&
                   request.oneShotMode != CaptureMode::Scrolling);
        FUZZ_CHECK(!request.outputPath.empty() && !request.hidden && request.captureMode < 0);
        FUZZ_CHECK(request.outputFileType >= CaptureFileType::Png &&
                   request.outputFileType <= CaptureFileType::Xpm);
    } else {
        FUZZ_CHECK(request.outputPath.empty());
    }
    return 0;
}
