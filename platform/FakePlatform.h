// Scriptable platform for unit tests: every answer is a public field the test sets.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
    // A scripted scrolling window: the screen shows `screenAt(position)`; scroll
    // commands move `scrollPosition` within [0, scrollMax] by 1 (line) or `scrollPage`
    // (page). Every command and wait is recorded in `scrollLog`.
    bool scrollable = false;
    int scrollPosition = 0;
    int scrollMax = 0;
    int scrollPage = 1;
    std::function<wxImage(int position)> screenAt;
    std::vector<std::string> scrollLog;
    int waitedMilliseconds = 0;
    WindowHandle forwardWindow = 0;

    bool SendScrollCommand(WindowHandle window, ScrollCommand command) override {
        if (!scrollable) return false;
        static const char* names[] = {"top", "line", "page", "bottom"};
        scrollLog.push_back(names[int(command)]);
        int& p = scrollPosition;
        switch (command) {
            case ScrollCommand::Top:
                p = 0;
                break;
            case ScrollCommand::LineDown:
                p = std::min(scrollMax, p + 1);
                break;
            case ScrollCommand::PageDown:
                p = std::min(scrollMax, p + scrollPage);
                break;
            case ScrollCommand::Bottom:
                p = scrollMax;
                break;
        }
        return true;
    }
    bool ReadScrollPosition(WindowHandle window, int& position) override {
        if (!scrollable) return false;
        position = scrollPosition;
        return true;
    }
    void BringWindowForward(WindowHandle window) override { forwardWindow = window; }
    bool GrabLiveArea(const wxRect& area, wxImage& out) override {
        if (!screenAt) return false;
        wxImage screen = screenAt(scrollPosition);
        out = wxImage(area.width, area.height);  // black outside the screen
        out.Paste(screen, -area.x, -area.y);
        return true;
    }
    bool SendCtrlHome(WindowHandle window) override {
        scrollLog.push_back("ctrl+home");
        return true;
    }
    bool SendPageDown(WindowHandle window) override {
        scrollLog.push_back("pagedown");
        return true;
    }
    void Wait(int milliseconds) override { waitedMilliseconds += milliseconds; }

    // The scroll hook library: loads when `libraryExports` is not empty and exports
    // exactly those names; the installed hook procedure is kept in `hookProcedure`.
    std::map<std::string, void*> libraryExports;
    wxString libraryPath;
    int librariesLoaded = 0;
    int librariesUnloaded = 0;
    HookProcedure hookProcedure = nullptr;
    WindowHandle hookWindow = 0;
    int hooksRemoved = 0;

    class FakeLibrary : public Library {
    public:
        explicit FakeLibrary(FakePlatform& owner) : owner(owner) {}
        ~FakeLibrary() override { ++owner.librariesUnloaded; }
        void* Resolve(const char* name) override {
            auto found = owner.libraryExports.find(name);
            return found == owner.libraryExports.end() ? nullptr : found->second;
        }
        FakePlatform& owner;
    };
    class FakeHook : public Hook {
    public:
        explicit FakeHook(FakePlatform& owner) : owner(owner) {}
        ~FakeHook() override {
            ++owner.hooksRemoved;
            owner.hookProcedure = nullptr;
        }
        FakePlatform& owner;
    };
    std::unique_ptr<Library> LoadLibrary(const wxString& path) override {
        libraryPath = path;
        if (libraryExports.empty()) return nullptr;
        ++librariesLoaded;
        return std::make_unique<FakeLibrary>(*this);
    }
    std::unique_ptr<Hook> InstallScrollHook(WindowHandle window, const wxPoint&, const wxSize&,
                                            HookProcedure procedure) override {
        hookWindow = window;
        hookProcedure = procedure;
        return std::make_unique<FakeHook>(*this);
    }
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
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
