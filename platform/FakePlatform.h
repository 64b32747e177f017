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
    // --- end overlay support ------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    struct HotKey {
        int modifiers = 0;
        int code = 0;
        std::function<void()> onPress;
    };
    std::map<int, HotKey> hotKeys;  // registered hot keys by id
    bool refuseHotKey = false;      // the window system refuses every grab
    int hotKeyRegistrations = 0;    // attempts, refused ones included

    bool RegisterHotKey(int id, int modifiers, int code, std::function<void()> onPress) override {
        ++hotKeyRegistrations;
        if (refuseHotKey) return false;
        hotKeys[id] = HotKey{modifiers, code, std::move(onPress)};
        return true;
    }
    bool UnregisterHotKey(int id) override { return hotKeys.erase(id) > 0; }
    // Presses the hot key registered under id; false when none is.
    bool PressHotKey(int id) {
        auto found = hotKeys.find(id);
        if (found == hotKeys.end()) return false;
        found->second.onPress();
        return true;
    }
    bool WaitWindowOffScreen(wxWindow*, int) override { return true; }
    bool TakeOverPainting(wxWindow*, std::function<bool(wxDC&, int)>) override { return false; }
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
