// Helpers for GUI tests of modal dialogs: the resource archive, a hook that answers
// message boxes instead of showing them, and a driver that acts inside a modal run.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "support/TestEnvironment.h"

namespace testdialogs {

// Loads build/Kestrun.xrs once per process (the layouts the program itself uses).
inline void LoadArchive() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    wxXmlResource::Get()->InitAllHandlers();
    if (!wxFileSystem::HasHandlerForPath("file.zip#zip:x")) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    }
    // ctest names the build folder; run by hand, the test binary lies in it.
    wxString build;
    if (!wxGetEnv("KESTRUN_BUILD_DIR", &build))
        build = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    ASSERT_TRUE(wxXmlResource::Get()->Load(build + "/Kestrun.xrs"));
}

// While alive, every message box is recorded and answered with OK instead of shown.
class MessageRecorder : public wxModalDialogHook {
public:
    struct Message {
        wxString text, caption;
    };
    MessageRecorder() { Register(); }
    ~MessageRecorder() override { Unregister(); }
    std::vector<Message> messages;

    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            messages.push_back({box->GetMessage(), box->GetTitle()});
            return wxID_OK;
        }
        return wxID_NONE;
    }
};

// Whether the keyboard focus is inside `window` (the window manager has mapped and
// activated it, so clicks and keys reach it).
inline bool HasFocusWithin(wxWindow& window) {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == &window) return true;
    return false;
}

// Lets the event loop run until `done` holds or the time-out passes.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    return testsupport::YieldUntil(done, timeoutMs);
}

// Moves the pointer into `window` and clicks (real pointer events through XTest).
inline void ClickOn(wxWindow* window, wxPoint offset = wxPoint(6, 6)) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->GetScreenRect().GetPosition() + offset);
    sim.MouseClick();
}

// Runs `dialog` modally. Each step waits (polling) for its condition and then runs
// its action, inside the modal run. Actions are queued to the event loop, so an
// action may open a nested modal dialog and later steps still run inside it. A dialog that does not
// end within the time-out after the last step is ended with -1, and the test fails.
struct Step {
    std::function<bool()> ready;
    std::function<void()> action;
};

class ModalDriver : public wxTimer {
public:
    ModalDriver(wxDialog& dialog, std::vector<Step> steps, int timeoutMs = 30000)
        : dialog(dialog), steps(std::move(steps)), timeoutMs(timeoutMs) {}

    int Run() {
        start = std::chrono::steady_clock::now();
        Start(30);
        int result = dialog.ShowModal();
        Stop();
        queue->over = true;
        EXPECT_FALSE(timedOut) << "the dialog did not end in time (step " << next << ")";
        return result;
    }

    // For a dialog that other code runs modally: start driving it now (call from
    // a modal hook's Enter), and check the outcome once its modal run has ended.
    void Attach() {
        start = std::chrono::steady_clock::now();
        Start(30);
    }
    void Finish() {
        Stop();
        queue->over = true;
        EXPECT_FALSE(timedOut) << "the dialog did not end in time (step " << next << ")";
    }

    void Notify() override {
        if (!dialog.IsModal()) return;
        auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed > std::chrono::milliseconds(timeoutMs)) {
            timedOut = true;
            wxWindow* focus = wxWindow::FindFocus();
            fprintf(stderr, "focus at time-out: %s\n",
                    focus ? static_cast<const char*>(focus->GetName().utf8_str()) : "none");
            dialog.EndModal(-1);
            return;
        }
        // The next step's condition waits until the queued action has started: checked
        // before, it would still see the state from before that action's keys.
        if (queue->waiting) return;
        if (next < steps.size() && (!steps[next].ready || steps[next].ready())) {
            queue->waiting = true;
            wxTheApp->CallAfter([queue = queue, action = steps[next++].action] {
                queue->waiting = false;
                // An action queued as the dialog ended belongs to a test that is over
                // (its locals are gone); run later, it would act on the next test.
                if (!queue->over && action) action();
            });
        }
    }

private:
    wxDialog& dialog;
    std::vector<Step> steps;
    int timeoutMs;
    size_t next = 0;
    // Shared with the queued calls, which may run after the driver has gone.
    struct Queue {
        bool waiting = false;
        bool over = false;
    };
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    bool timedOut = false;
    std::chrono::steady_clock::time_point start;
};

}  // namespace testdialogs
