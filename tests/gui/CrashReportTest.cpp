// The crash report's judgement of the server reply and its upload command.
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <vector>

#include "app/TavDebugReport.h"
#include "support/TestEnvironment.h"

using testsupport::FakeCommand;
using testsupport::ScopedEnv;

namespace {

// Records what is logged while it is the active target.
class LogRecorder : public wxLog {
public:
    // SetActiveTarget returns the target it replaces; keeping it lets the destructor put it back,
    // so nested recorders must end in reverse order of creation.
    LogRecorder() { previous = wxLog::SetActiveTarget(this); }
    ~LogRecorder() override { wxLog::SetActiveTarget(previous); }
    struct Entry {
        wxLogLevel level;
        wxString text;
    };
    std::vector<Entry> entries;

protected:
    // Only level and text are kept for comparison; the record's extra info is dropped.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        entries.push_back({level, msg});
    }

private:
    wxLog* previous = nullptr;
};

// The report with its reply judgement and upload reachable from the test.
class OpenReport : public TavDebugReport {
public:
    using TavDebugReport::DoProcess;
    using TavDebugReport::OnServerReply;
};

}  // namespace

TEST(CrashReport, UploadsToFatalPhpUnderTheSiteAddress) {
    {
        // The inner block ends this setting before the second one is made, so the two values never
        // overlap.
        ScopedEnv site("KESTRUN_SITE_URL", "http://127.0.0.1:8/base");
        EXPECT_EQ(OpenReport().UploadAddress(), "http://127.0.0.1:8/base/fatal.php");
    }
    // With a trailing slash the address is the same, so the slash is not doubled before fatal.php.
    ScopedEnv site("KESTRUN_SITE_URL", "http://127.0.0.1:8/base/");
    EXPECT_EQ(OpenReport().UploadAddress(), "http://127.0.0.1:8/base/fatal.php");
}

TEST(CrashReport, AnyReplyIsSuccessAndLoggedLineByLine) {
    OpenReport report;
    LogRecorder log;
    wxArrayString reply;
    reply.Add("OK");
    reply.Add("42");
    // A two-line reply becomes one message record, each line after a tab and ending in a newline.
    EXPECT_TRUE(report.OnServerReply(reply));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, wxLOG_Message);
    EXPECT_EQ(log.entries[0].text, "Server replied:\n\tOK\n\t42\n");
}

TEST(CrashReport, AnEmptyReplyIsAFailure) {
    OpenReport report;
    LogRecorder log;
    // An empty reply gives false and a single error record, not a message.
    EXPECT_FALSE(report.OnServerReply(wxArrayString()));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, wxLOG_Error);
    EXPECT_EQ(log.entries[0].text, "Didn't receive the expected server reply.");
}

TEST(CrashReport, TheUploadCommandGetsEveryArgumentAsOneWord) {
    // A stand-in for curl that records its arguments, one per line, and replies.
    FakeCommand curl("curl",
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"${0%/*}/args.txt\"\n"
                     "printf 'OK\\n42\\n'\n");
    const wxString record = curl.File("args.txt");
    // Spaces, a semicolon, $(...) and quotes would be split or run by a shell; each must still
    // arrive as one argument.
    const wxString site = "http://127.0.0.1:9/a b;$(touch x)'\"/";
    ScopedEnv siteUrl("KESTRUN_SITE_URL", site);

    OpenReport report;
    report.AddText("note.txt", "nothing secret", "a note");
    // Made after AddText, so only what DoProcess logs is counted.
    LogRecorder log;
    EXPECT_TRUE(report.DoProcess());
    wxFFile file(record);
    wxString text;
    ASSERT_TRUE(file.ReadAll(&text));
    // BeforeLast drops the final newline so no empty last entry appears; escape character 0 keeps
    // backslashes literal.
    wxArrayString args = wxSplit(text.BeforeLast('\n'), '\n', 0);
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[args.size() - 1], site + "fatal.php");
    EXPECT_EQ(args[args.size() - 3], "-F");
    EXPECT_TRUE(args[args.size() - 2].StartsWith("uploadedfile=@\""));
    EXPECT_EQ(args[0], "-q");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "Server replied:\n\tOK\n\t42\n");
}
