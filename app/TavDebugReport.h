// The crash report: put together by the toolkit, uploaded to the maker's site.
#pragma once

#include <wx/arrstr.h>
#include <wx/debugrpt.h>

class TavDebugReport : public wxDebugReportUpload {
public:
    // Uploads to the site's "fatal.php" as the form field "uploadedfile" with curl.
    TavDebugReport();

    // The full address the report goes to.
    const wxString& UploadAddress() const { return uploadAddress; }

protected:
    // Any non-empty reply counts as success; it is logged line by line.
    bool OnServerReply(const wxArrayString& reply) override;
    // Compresses the report and runs the upload command with its arguments passed
    // one by one, so nothing in the address or file name reaches a command parser.
    bool DoProcess() override;

private:
    wxString uploadAddress;
};

// Offers the user to send a report of the crash being handled; uploads it when
// accepted. Called by the application's crash hooks.
void SendCrashReport();

// Keeps the text of a failed toolkit check for the crash report and writes it to
// the standard error stream.
void NoteFailedCheck(const wxString& text);
