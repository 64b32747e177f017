// Entry of the unit tests: no display, no GUI; only the image handlers are set up. A
// toolkit assert fails the test that caused it.
// The fake platform is in place before anything reads the settings, so no unit test
// touches the real home folder, log-on start entry or the folder beside the binary.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/FakePlatform.h"

namespace {
char scratch[] = "/tmp/kestrun-unit.XXXXXX";

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assert in " << func << ": " << cond << " " << msg;
}

// Registered before the settings record exists, so it runs after the record has
// written its file at exit.
void RemoveScratch() {
    wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE);
}
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer base;  // the base library only: no toolkit, no display
    wxSetAssertHandler(FailOnAssert);
    wxInitAllImageHandlers();
    wxLog::SetActiveTarget(new wxLogStderr);

    if (!mkdtemp(scratch)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::atexit(RemoveScratch);
    auto fake = std::make_unique<platform::FakePlatform>();
    fake->executableFolder = wxString(scratch) + "/program/";
    fake->userConfigFolder = wxString(scratch) + "/config/";
    fake->documentsFolder = wxString(scratch) + "/documents/";
    wxFileName::Mkdir(fake->documentsFolder, 0700, wxPATH_MKDIR_FULL);
    platform::Install(std::move(fake));
    return RUN_ALL_TESTS();
}
