// One-shot captures: the capture engine with a host that writes one file.
#include "app/OneShotCapture.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/CaptureWiring.h"
#include "capture/CaptureController.h"
#include "output/ImageFile.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"

namespace {

void Say(const wxString& text) {
    std::fprintf(stderr, "kestrun: %s\n", static_cast<const char*>(text.utf8_str()));
}

// A box would hold a script up: the text goes to standard error, and a question
// gets the answer that changes nothing.
int PrintMessage(const wxString& text, const wxString&, long style, wxWindow*) {
    Say(text);
    if (style & wxCANCEL) return wxCANCEL;
    if (style & wxYES_NO) return wxNO;
    return wxOK;
}

class OneShotHost : public CaptureHost {
public:
    OneShotHost(int fileType, const wxString& path, bool edit)
        : fileType(fileType), path(path), edit(edit) {}

    bool SelectOnOverlay(const SharedPicture& screen, WindowNode& tree,
                         OverlaySelection& selection) override {
        const bool picked = ::SelectOnOverlay(screen, tree, selection);
        cancelled = !picked;
        return picked;
    }
    void SendToTargets(const Picture& picture) override {
        if (!picture.IsOk()) return;
        // The editor is the user's own window: its question shows as a box there, not
        // on standard error.
        platform::MessageBoxFunction toStandardError;
        if (edit) toStandardError = platform::SetMessageBox({});
        DeliverCapture(picture, edit, [this](const Picture& sent) {
            delivered = true;
            written = WriteCaptureFile(sent, fileType, path);
            error = errno;
        });
        if (edit) platform::SetMessageBox(toStandardError);
        discarded = !delivered;
    }
    void CaptureEnded() override {}
    void KeepResponsive() override { KeepProgramResponsive(); }
    void CountdownTick(int seconds) override { countdown.Tick(seconds); }
    void CountdownEnded() override { countdown.End(); }

    const int fileType;
    const wxString path;
    const bool edit;
    bool cancelled = false;
    bool discarded = false;
    bool delivered = false;
    bool written = false;
    int error = 0;

private:
    CountdownDisplay countdown{false};
};

// Why the picture could not go to path.
wxString CannotWrite(const wxString& path, int error) {
    if (path == "-")
        // TRANSLATORS: %s says why, as a sentence.
        return wxString::Format(_("cannot write to standard output: %s"),
                                WriteFailureReason(error));
    // TRANSLATORS: %1$s is the file name given, %2$s says why, as a sentence.
    return wxString::Format(_("cannot write '%1$s': %2$s"), path, WriteFailureReason(error));
}

// Where path cannot take a file at all, said before anything is captured; a folder
// without write permission is found by the write itself.
bool CanHoldFile(const wxString& path) {
    if (path == "-") return true;
    if (wxDirExists(path)) {
        // TRANSLATORS: %s is the file name given.
        Say(wxString::Format(_("cannot write '%s': it is a folder."), path));
        return false;
    }
    const wxString folder = wxFileName(path).GetPath();
    if (folder.empty() || wxDirExists(folder)) return true;
    Say(CannotWrite(path, ENOENT));
    return false;
}

}  // namespace

void PrepareOneShotCapture() {
    UseSettingsReadOnly();
    platform::SetMessageBox(PrintMessage);
    wxLog::DisableTimestamp();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // A reader of standard output that goes away is a failed write, not a signal
    // that ends the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
}

int RunOneShotCapture(const CommandLineRequest& request) {
    const wxString path(request.outputPath);
    if (!CanHoldFile(path)) return EXIT_FAILURE;

    // The mode asked for, in this process's copy of the settings only. A region is
    // always dragged: the fixed start point and size of the settings would change
    // what the option does behind the script's back (with both, no overlay at all).
    CaptureSettings& settings = Settings();
    settings.mode = request.oneShotMode;
    settings.regionFixedStartPoint = settings.regionFixedRegion = false;
    // Likewise the whole screen and no delay, unless the command line asks: a script
    // must not change its pace or picture with the settings.
    settings.captureDelay = request.delay > 0 ? request.delay : 0;
    settings.fullScreenMonitor =
        request.monitorCurrent ? FullScreenMonitor::UnderPointer : FullScreenMonitor::All;

    OneShotHost host(request.outputFileType, path, request.edit);
    CaptureController& controller = CaptureController::Get();
    controller.monitorNumber = request.monitorCurrent ? -1 : request.monitorNumber;
    CaptureHost* previous = controller.SetHost(&host);
    controller.Capture();
    controller.SetHost(previous);

    if (host.written) return EXIT_SUCCESS;
    if (host.cancelled || controller.CountdownCancelled())
        Say(_("cancelled; nothing was written."));
    else if (host.discarded)
        Say(_("discarded in the editor; nothing was written."));
    else if (host.delivered)
        Say(CannotWrite(path, host.error));
    else
        Say(_("nothing was captured; nothing was written."));
    return EXIT_FAILURE;
}
