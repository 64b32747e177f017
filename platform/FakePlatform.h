// Scriptable platform for unit tests: every answer is a public field the test sets.
#pragma once

#include <map>

#include "platform/Platform.h"

namespace platform {

class FakePlatform : public Platform {
public:
    // --- paths and log-on start ---------------------------------------------------
    wxString executableFolder = "/tmp/kestrun-fake/";
    wxString executablePath;   // empty: executableFolder + "kestrun"
    wxString documentsFolder;  // empty: the documents folder cannot be determined
    wxString userConfigFolder = "/tmp/kestrun-fake/user-config/";
    wxString autoStart;  // text of the log-on start entry; empty when absent
    int autoStartWrites = 0;
    int autoStartRemovals = 0;

    wxString ExecutablePath() override {
        return executablePath.empty() ? executableFolder + "kestrun" : executablePath;
    }
    wxString ExecutableFolder() override { return executableFolder; }
    wxString DocumentsFolder() override { return documentsFolder; }
    wxString UserConfigFolder() override { return userConfigFolder; }
    wxString ReadAutoStart() override { return autoStart; }
    bool WriteAutoStart(const wxString& entry) override {
        ++autoStartWrites;
        autoStart = entry;
        return true;
    }
    bool RemoveAutoStart() override {
        if (!autoStart.empty()) ++autoStartRemovals;
        autoStart.clear();
        return true;
    }
    // --- end paths ------------------------------------------------------------------

    // --- screen grabbing --------------------------------------------------------------
    // --- end screen grabbing ----------------------------------------------------------

    // --- window tree --------------------------------------------------------------------
    // --- end window tree ----------------------------------------------------------------

    // --- scrolling and the scroll hook --------------------------------------------------
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
    // --- end overlay support ------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    // --- end hot key --------------------------------------------------------------------

    // --- single instance, tray, opening files and addresses -----------------------------
    // --- end single instance ------------------------------------------------------------
};

}  // namespace platform
