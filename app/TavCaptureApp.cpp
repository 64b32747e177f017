// Start-up sequence; the main dialog's modal run is the life of the program.
#include "app/TavCaptureApp.h"

#include <wx/dialog.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include "app/CaptureSettings.h"
#include "app/SingleInstance.h"
#include "app/TavDebugReport.h"
#include "app/UpdateCheck.h"

TavCaptureApp::~TavCaptureApp() {
    delete instanceChecker;
}

bool TavCaptureApp::OnInit() {
    wxHandleFatalExceptions(true);
    instanceChecker = nullptr;
    if (CheckSingleInstance(instanceChecker, server)) {
        delete instanceChecker;
        instanceChecker = nullptr;
        return false;
    }
    wxImage::AddHandler(new wxICOHandler);
    wxImage::AddHandler(new wxCURHandler);
    wxXmlResource::Get()->InitAllHandlers();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxXmlResource::Get()->Load(Settings().programFolder + "Kestrun.xrs");
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxTIFFHandler);

    wxDialog dialog;
    if (!wxXmlResource::Get()->LoadDialog(&dialog, nullptr, "ID_TAVCAPTUREDLG")) {
        wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
        return false;
    }
    if (argc > 1 && argv[1] == "/h") dialog.Iconize(true);
    dialog.ShowModal();
    EndUpdateChecks();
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
