// Scriptable platform for unit tests: every answer is a public field the test sets.
#pragma once

#include <map>

#include "platform/Platform.h"

namespace platform {

class FakePlatform : public Platform {
public:
    // --- paths and log-on start ---------------------------------------------------
    wxString executableFolder = "/tmp/kestrun-fake/";
    wxString documentsFolder;  // empty: the documents folder cannot be determined
    wxString autoStart;        // current log-on start command; empty when absent
    int autoStartWrites = 0;
    int autoStartRemovals = 0;

    wxString ExecutableFolder() override { return executableFolder; }
    wxString DocumentsFolder() override { return documentsFolder; }
    wxString ReadAutoStart() override { return autoStart; }
    bool WriteAutoStart(const wxString& command) override {
        ++autoStartWrites;
        autoStart = command;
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
    FocusPlace inputFocus = FocusPlace::Here;
    int inputFocusTakes = 0;

    FocusPlace InputFocusOf(WindowHandle) override { return inputFocus; }
    void TakeInputFocus(WindowHandle) override {
        ++inputFocusTakes;
        inputFocus = FocusPlace::Here;
    }
    // --- end overlay support ------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    // --- end hot key --------------------------------------------------------------------

    // --- single instance, tray, opening files and addresses -----------------------------
    wxString runtimeFolder = "/tmp/kestrun-fake-runtime";
    std::vector<WindowHandle> activated;  // every ActivateWindow request, in order
    std::vector<wxString> openedAddresses;
    std::vector<wxString> openedFiles;
    bool openSucceeds = true;

    wxString RuntimeFolder() override { return runtimeFolder; }
    // Every toolkit window gets a made-up handle derived from its address.
    WindowHandle NativeWindow(wxWindow* window) override {
        return reinterpret_cast<WindowHandle>(window);
    }
    bool ActivateWindow(WindowHandle window) override {
        activated.push_back(window);
        return window != 0;
    }
    bool OpenAddress(const wxString& address) override {
        openedAddresses.push_back(address);
        return openSucceeds;
    }
    bool OpenFile(const wxString& path) override {
        openedFiles.push_back(path);
        return openSucceeds;
    }
    // --- end single instance ------------------------------------------------------------
};

}  // namespace platform
