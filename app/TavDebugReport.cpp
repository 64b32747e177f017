// The crash report: upload with curl, judgement of the server's reply, and the
// offer made from the crash hooks.
#include "app/TavDebugReport.h"

#include <wx/log.h>
#include <wx/process.h>
#include <wx/translation.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "settings/SiteAddress.h"

namespace {

const char* const UploadField = "uploadedfile";
const char* const UploadAction = "fatal.php";
const char* const UploadCommand = "curl";
// A stuck server must not keep a crashed program alive for ever.
const char* const UploadTimeLimitSeconds = "120";

void ReadLines(wxInputStream* stream, wxArrayString& lines) {
    if (!stream) return;
    stream->Reset();
    wxTextInputStream text(*stream);
    for (;;) {
        wxString line = text.ReadLine();
        if (stream->Eof()) {
            if (!line.empty()) lines.Add(line);
            break;
        }
        if (!*stream) break;
        lines.Add(line);
    }
}

// The file argument of a form field: quoted, so that ";" or "," in the path are not
// read as field options.
wxString FormFile(const wxString& path) {
    wxString quoted = path;
    quoted.Replace("\\", "\\\\");
    quoted.Replace("\"", "\\\"");
    return wxString(UploadField) + "=@\"" + quoted + "\"";
}

std::mutex failedChecksMutex;
wxString failedChecks;  // the first few, for the crash report

}  // namespace

void NoteFailedCheck(const wxString& text) {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    std::lock_guard<std::mutex> lock(failedChecksMutex);
    if (failedChecks.length() < 64 * 1024) failedChecks += text + "\n";
}

TavDebugReport::TavDebugReport()
    : wxDebugReportUpload(SiteAddress(), UploadField, UploadAction, UploadCommand) {
    // The same address the toolkit would build: base, a slash when missing, action.
    uploadAddress = SiteAddress();
    if (!uploadAddress.EndsWith("/")) uploadAddress += "/";
    uploadAddress += UploadAction;
}

bool TavDebugReport::OnServerReply(const wxArrayString& reply) {
    if (reply.IsEmpty()) {
        wxLogError(_("Didn't receive the expected server reply."));
        return false;
    }
    wxString text = _("Server replied:\n");
    for (const wxString& line : reply) text += "\t" + line + "\n";
    wxLogMessage("%s", text);
    return true;
}

bool TavDebugReport::DoProcess() {
    // The compressed file first, as the toolkit's upload does; its own upload step
    // is replaced because it hands one command line to a parser.
    if (!wxDebugReportCompress::DoProcess()) return false;
    wxString lower = uploadAddress.Lower();
    if (!lower.StartsWith("http://") && !lower.StartsWith("https://")) {
        wxLogError(_("The crash report address \"%s\" is not a web address."), uploadAddress);
        return false;
    }

    // "-q" first: no user configuration file changes what the command does.
    std::vector<wxString> words = {UploadCommand, "-q",
                                   "--silent",    "--show-error",
                                   "--max-time",  UploadTimeLimitSeconds,
                                   "-F",          FormFile(GetCompressedFileName()),
                                   uploadAddress};
    std::vector<wxScopedCharBuffer> buffers;
    std::vector<const char*> argv;
    for (const wxString& word : words) buffers.push_back(word.utf8_str());
    for (const wxScopedCharBuffer& buffer : buffers) argv.push_back(buffer.data());
    argv.push_back(nullptr);

    std::unique_ptr<wxProcess> process(new wxProcess);
    process->Redirect();
    long rc = wxExecute(argv.data(), wxEXEC_SYNC, process.get());
    wxArrayString output, errors;
    ReadLines(process->GetInputStream(), output);
    ReadLines(process->GetErrorStream(), errors);

    if (rc == -1) {
        wxLogError(_("Failed to execute curl, please install it in PATH."));
        return false;
    }
    if (rc != 0) {
        for (const wxString& line : errors) wxLogWarning("%s", line);
        wxLogError(_("Failed to upload the debug report (error code %d)."), static_cast<int>(rc));
        return false;
    }
    return OnServerReply(output);
}

void SendCrashReport() {
    // A second fault while the report is being made must not start another one.
    static std::atomic<bool> running{false};
    if (running.exchange(true)) return;
    // The report dialog needs the user-interface thread; a crash elsewhere ends the
    // program without an offer.
    if (!wxIsMainThread()) return;

    // The messages also go to the standard error stream: the process ends right after
    // this, and a terminal keeps what a message box would lose.
    wxLogChain chain(new wxLogStderr);
    {
        TavDebugReport report;
        report.AddAll(wxDebugReport::Context_Exception);
        wxString checks;
        {
            std::lock_guard<std::mutex> lock(failedChecksMutex);
            checks = failedChecks;
        }
        if (!checks.empty()) report.AddText("checks.txt", checks, _("Failed toolkit checks"));
        if (wxDebugReportPreviewStd().Show(report) && report.Process())
            wxLogMessage(_("Report successfully uploaded."));
    }
    wxLog::FlushActive();
}
