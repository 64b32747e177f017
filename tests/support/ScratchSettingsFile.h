// Points the settings record at a settings file in a scratch folder while it lives, and
// reads back what reached that file.
#pragma once

#include <wx/fileconf.h>
#include <wx/wfstream.h>

#include "settings/CaptureSettings.h"
#include "support/TestEnvironment.h"

namespace testsupport {

class ScratchSettingsFile {
public:
    ScratchSettingsFile() : folder("kestrun-store"), previous(Settings().storePath) {
        Settings().storePath = folder / "config";
    }
    ~ScratchSettingsFile() { Settings().storePath = previous; }
    ScratchSettingsFile(const ScratchSettingsFile&) = delete;
    ScratchSettingsFile& operator=(const ScratchSettingsFile&) = delete;

    // The value the file holds for the key: "(no file)" or "(none)" when absent.
    wxString Stored(const char* key) const {
        const wxString path = Settings().storePath;
        if (!wxFileExists(path)) return "(no file)";
        wxFileInputStream in(path);
        wxFileConfig config(in);
        return config.Read(key, "(none)");
    }

private:
    ScratchFolder folder;
    wxString previous;
};

}  // namespace testsupport
