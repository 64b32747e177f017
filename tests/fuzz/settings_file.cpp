// Fuzz target: the settings file. Whatever the file holds, it loads (damaged values
// keep their defaults, numbers are held in range), and what is saved loads back to the
// same settings and saves to the same file.
#include <unistd.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <memory>

#include "fuzz/FuzzInput.h"
#include "platform/FakePlatform.h"
#include "settings/CaptureSettings.h"

namespace {
wxString configPath;

wxString ReadFile(const wxString& path) {
    wxString text;
    wxFFile file(path, "rb");
    FUZZ_CHECK(file.IsOpened() && file.ReadAll(&text, wxConvUTF8));
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer toolkit;
    FailOnToolkitChecks();
    wxLog::EnableLogging(false);
    static char scratch[] = "/tmp/kestrun-fuzz-settings.XXXXXX";
    if (!mkdtemp(scratch)) std::abort();
    std::atexit([] { wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE); });
    auto fake = std::make_unique<platform::FakePlatform>();
    fake->executableFolder = wxString(scratch) + "/program/";
    fake->userConfigFolder = wxString(scratch) + "/config/";
    fake->documentsFolder = wxString(scratch) + "/documents/";
    wxFileName::Mkdir(fake->executableFolder, 0700, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(fake->documentsFolder, 0700, wxPATH_MKDIR_FULL);
    configPath = fake->executableFolder + "config";
    platform::Install(std::move(fake));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        wxFFile file(configPath, "wb");
        FUZZ_CHECK(file.IsOpened() && file.Write(data, size) == size);
    }
    CaptureValues loaded;
    {
        CaptureSettings first;  // loads the file, and saves it as it goes
        FUZZ_CHECK(first.scrollInterval >= 1 &&
                   first.scrollInterval <= SettingLimits::MaxScrollInterval);
        FUZZ_CHECK(first.strokeWidth >= 1 && first.strokeWidth <= SettingLimits::MaxStrokeWidth);
        FUZZ_CHECK(first.extraWidth >= 1 && first.extraWidth <= SettingLimits::MaxExtraWidth);
        FUZZ_CHECK(first.jpgQuality >= 1 && first.jpgQuality <= 100);
        FUZZ_CHECK(first.captureFileType >= CaptureFileType::Png &&
                   first.captureFileType <= CaptureFileType::Xpm);
        loaded = first;
    }
    const wxString saved = ReadFile(configPath);
    {
        CaptureSettings second;
        const CaptureValues& again = second;
        FUZZ_CHECK(again.mode == loaded.mode && again.targetType == loaded.targetType);
        FUZZ_CHECK(again.targetProgram == loaded.targetProgram);
        FUZZ_CHECK(again.hotKeyName == loaded.hotKeyName);
        FUZZ_CHECK(again.captureFolderName == loaded.captureFolderName);
        FUZZ_CHECK(again.autoFileName == loaded.autoFileName &&
                   again.autoSubFolderName == loaded.autoSubFolderName);
        FUZZ_CHECK(again.backgroundColor == loaded.backgroundColor &&
                   again.strokeColor == loaded.strokeColor);
    }
    // Everything else in the file, the user's own lines included, is kept as it was.
    FUZZ_CHECK(ReadFile(configPath) == saved);
    return 0;
}
