// Start-up sequence; the main dialog's modal run is the life of the program.
#include "app/TavCaptureApp.h"

#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/xrc/xmlres.h>

#include <csignal>
#include <cstdlib>
#include <iterator>

#include "app/CaptureWiring.h"
#include "app/OneShotCapture.h"
#include "app/SingleInstance.h"
#include "app/TavDebugReport.h"
#include "overlay/AppIcons.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "ui/TavCaptureDlg.h"
#include "ui/TavCaptureTaskBarIcon.h"
#include "ui/UpdateCheck.h"

TavCaptureApp::~TavCaptureApp() {
    server.Close();  // its thread reaches this object: it ends first
    delete instanceChecker;
}

int TavCaptureApp::exitStatus = EXIT_FAILURE;
CommandLineRequest TavCaptureApp::request;

bool TavCaptureApp::OnInit() {
    // --- Crash handling: fatal errors reach the crash hooks. ---
    wxHandleFatalExceptions(true);

    // --- Single instance: a second start hands over to the first and ends here. A
    // one-shot capture runs on its own instead, beside any running instance. ---
    instanceChecker = nullptr;
    const bool oneShot = request.oneShotMode >= 0;
    wxString handOver;
    if (request.captureMode >= 0)
        handOver = (request.edit ? CaptureEditCommandPrefix : CaptureCommandPrefix) +
                   wxString(request.captureName);
    if (request.captureMode >= 0 && request.delay >= 0)
        handOver += wxString::Format(" %s%d", CaptureDelayPrefix, request.delay);
    if (oneShot) {
        PrepareOneShotCapture();
    } else if (CheckSingleInstance(instanceChecker, server, handOver)) {
        delete instanceChecker;
        instanceChecker = nullptr;
        exitStatus = EXIT_SUCCESS;
        return false;
    } else {
        InstallCaptureHost();
    }

    // --- Image formats the archive's icons need, and the archive's handlers. ---
    wxImage::AddHandler(new wxICOHandler);
    wxImage::AddHandler(new wxCURHandler);
    wxXmlResource::Get()->InitAllHandlers();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);

    // --- The resource archive beside the executable. Its path is the first use of
    // Settings(), which creates the record: defaults, capture folder, store, values,
    // log-on start entry. ---
    if (!LoadResourceArchive()) return false;

    // --- The remaining image formats, in this order; BMP is built in. ---
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxTIFFHandler);

    if (oneShot) {
        exitStatus = RunOneShotCapture(request);
        return false;
    }

    // --- Tray icon. ---
    trayIcon = new TavCaptureTaskBarIcon;

    // --- Main dialog. ---
    // It registers the hot key, shows the tray icon and registers itself in the
    // capture controller; a layout missing from the archive is logged by it.
    TavCaptureDlg dialog;
    if (!dialog.IsOk()) {
        exitStatus = EXIT_FAILURE;
        return false;
    }

    // --- Capture controller. ---

    // --- "/h" (exactly: case-sensitive, slash only) starts minimised, and so does a
    // capture asked for on the command line, which then stays in the tray. ---
    if (request.hidden || request.captureMode >= 0) {
        dialog.Iconize(true);
        dialog.startInTray = true;
    }
    if (request.captureMode >= 0)
        RequestCapture(dialog, request.captureMode, request.edit, request.delay);

    // --- The modal run: everything the user does happens inside it. ---
    openDialogs.Register();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) SetSignalHandler(signal, EndRequested);
    // An X server that ends first (log-out) leaves no normal way out: save on the way.
    platform::Get().OnDisplayLost([] { Settings().Save(); });
    KeepOverlayReady();
    dialog.ShowModal();
    DropReadyOverlay();
    // No more hand-overs: the server's thread ends before the application object.
    server.Close();
    endSteps.Stop();
    openDialogs.Unregister();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) SetSignalHandler(signal, SIG_DFL);
    // An update check still waiting or downloading ends without touching anything.
    EndUpdateChecks();

    // --- Ending: the main dialog goes, then the tray icon. The settings are saved
    // when the record is destroyed at process exit. ---
    if (trayIcon) {
        trayIcon->RemoveIcon();
        delete trayIcon;
        trayIcon = nullptr;
    }
    // A picture still ours on the clipboard goes to the clipboard manager (the
    // standard save-targets request), so it can be pasted after the program ends.
    // Without a manager this returns at once; a manager that never answers is
    // given up by the toolkit after ten seconds.
    wxTheClipboard->Flush();
    exitStatus = EXIT_SUCCESS;
    return false;
}

int TavCaptureApp::OnExit() {
    return 0;
}

void TavCaptureApp::OnFatalException() {
    SendCrashReport();
}

void TavCaptureApp::OnUnhandledException() {
    SendCrashReport();
}

bool TavCaptureApp::LoadResourceArchive() {
    const wxString archive = Settings().programFolder + "Kestrun.xrs";
    bool loaded;
    {
        wxLogNull quiet;  // reported below, once, in the user's words
        loaded = wxFileExists(archive) && wxXmlResource::Get()->Load(archive);
    }
    if (!loaded) ReportMissingResources(archive);
    return loaded;
}

void TavCaptureApp::ReportMissingResources(const wxString& archive) {
    {
        // To the log on standard error: the message box below is the user's notice.
        wxLogStderr toStderr;
        wxLog* previous = wxLog::SetActiveTarget(&toStderr);
        wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
        wxLog::SetActiveTarget(previous);
    }
    platform::ShowMessage(
        wxString::Format(_("The program's resource file is missing or damaged:\n%s\n\n"
                           "Please reinstall Morvane Screen Capture."),
                         archive),
        _("Morvane Screen Capture"), wxOK | wxICON_ERROR);
    exitStatus = EXIT_FAILURE;
}

void TavCaptureApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func,
                                    const wxChar* cond, const wxChar* msg) {
    NoteFailedCheck(
        wxString::Format("%s(%d): check \"%s\" failed in %s(): %s", file, line, cond, func, msg));
}

void TavCaptureApp::EndRequested(int) {
    TavCaptureApp& app = wxGetApp();
    if (app.ending) {
        // Asked again while the windows still close: end now, settings first.
        Settings().Save();
        std::_Exit(EXIT_SUCCESS);
    }
    app.ending = true;
    // Saved at once as well: whatever is open, the settings are on disk.
    Settings().Save();
    app.endSteps.Bind(wxEVT_TIMER, [&app](wxTimerEvent&) { app.EndInnermostRun(); });
    app.endSteps.Start(50);
    app.EndInnermostRun();
}

int TavCaptureApp::OpenDialogs::Enter(wxDialog* dialog) {
    open.push_back({dialog, ++serial});
    return wxID_NONE;
}

void TavCaptureApp::OpenDialogs::Exit(wxDialog* dialog) {
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->first != dialog) continue;
        open.erase(std::next(it).base());
        break;
    }
}

void TavCaptureApp::EndInnermostRun() {
    if (openDialogs.open.empty()) return;
    const auto [innermost, serial] = openDialogs.open.back();
    if (serial == endedSerial) return;  // ended, its loop has not returned yet
    endedSerial = serial;
    // Message boxes and choosers run the native loop: answered like their window
    // button. The rest run the toolkit's loop.
    if (innermost->IsModal())
        innermost->EndModal(wxID_CANCEL);
    else
        platform::CancelNativeDialog(innermost->GetHandle());
}
