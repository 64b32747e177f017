// The update check against a local server: parsing, the version comparison, the
// boxes shown, the offer's answers and its 60-day quiet time.
#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "capture/CaptureController.h"
#include "platform/FakePlatform.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"
#include "support/LocalHttpServer.h"
#include "ui/UpdateCheck.h"

namespace {

const wxString Title = "Morvane Screen Capture - Update";
const wxString Latest = "Finished, you have the latest version.\r\n";
const wxString Offer =
    "Found new version, download now?\n  - Press Yes to download the latest release,\n"
    "  - Press No to remind me again after 60 days.\n";

struct Box {
    wxString text, title;
    long style;
};

// Fixture that runs the update check with a FakePlatform installed, every message box recorded
// instead of shown, and a clock the test sets. SetUp changes shared state and TearDown undoes each
// change.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The fake is installed first and the platform it replaces is kept in previous, so TearDown
    // can put it back. The message box hook records each box and returns answer, so a test chooses
    // the reply.
    void SetUp() override {
        auto owned = std::make_unique<platform::FakePlatform>();
        fake = owned.get();
        previous = platform::Install(std::move(owned));
        platform::SetMessageBox(
            [this](const wxString& text, const wxString& title, long style, wxWindow*) {
                boxes.push_back({text, title, style});
                return answer;
            });
        // The check reads time from now, so a test moves time by changing the field instead of
        // waiting.
        SetUpdateClock([this] { return now; });
        UpdateTiming().connectSeconds = 5;
        // A two-second total bounds every check, so the NeverAnswer test ends quickly. A zero
        // automatic delay lets the automatic check start at once.
        UpdateTiming().totalSeconds = 2;
        UpdateTiming().automaticDelay = std::chrono::milliseconds(0);
        // Both values are shared between tests. Resetting them means each test starts with the
        // offer not silenced and no capture running.
        Settings().lastUpdate = 0;
        CaptureController::Get().busy = false;
    }
    // TearDown clears the box and clock hooks, restores the default timing and puts back the
    // platform kept by SetUp.
    void TearDown() override {
        platform::SetMessageBox({});
        SetUpdateClock({});
        UpdateTiming() = UpdateCheckTiming();
        // Unset so that a later test does not point at a server that has already ended.
        wxUnsetEnv("KESTRUN_SITE_URL");
        platform::Install(std::move(previous));
    }

    // Serves the file and runs one manual check against it.
    void CheckAgainst(const std::string& file) {
        // The server lives only for this call. The boxes checked after it show that
        // CheckForUpdate(Manual) has finished by the time it returns.
        LocalHttpServer server(file);
        wxSetEnv("KESTRUN_SITE_URL", server.Url());
        CheckForUpdate(Manual);
        // The check asks for version.txt under the base address given in KESTRUN_SITE_URL.
        EXPECT_EQ(server.LastRequestLine(), "GET /version.txt HTTP/1.1");
    }

    // Does not own the fake: ownership passed to the platform through Install.
    platform::FakePlatform* fake = nullptr;
    std::unique_ptr<platform::Platform> previous;
    std::vector<Box> boxes;
    // Defaults to No, so a test that finds a newer version silences the offer unless it sets
    // wxYES.
    int answer = wxNO;
    // A fixed starting time; the tests use only differences from it.
    long now = 1800000000;
};

}  // namespace

TEST(VersionFile, ParsesVersionAndAddressOrRefuses) {
    struct Case {
        std::string bytes;
        bool ok;
        long major = 0, minor = 0;
        wxString address = {};
    };
    const Case cases[] = {
        {"1.0\nhttps://example.invalid/dl\n", true, 1, 0, "https://example.invalid/dl"},
        {"1.1\r\nhttps://example.invalid/dl\r\n", true, 1, 1, "https://example.invalid/dl"},
        {"2.0\n", true, 2, 0, ""},
        {"0.9\nx\ny", true, 0, 9, "x"},
        // Release notes after the address.
        {"1.1\r\nhttps://example.invalid/dl\r\n\r\nWhat is new:\r\n- faster\r\n", true, 1, 1,
         "https://example.invalid/dl"},
        {std::string("1.1\nhttp://a\0tail", 16), true, 1, 1, "http://a"},
        {"1.1\nhttp://x/\xe9", true, 1, 1, wxString::FromUTF8("http://x/\xc3\xa9")},
        {"1.1", false},
        {"1.1\r", false},
        {"\n1.1\nhttp://x", false},
        {"11\nhttp://x", false},
        {".1\nhttp://x", false},
        {"1.\nhttp://x", false},
        {"a.b\nhttp://x", false},
        {"1.x\nhttp://x", false},
        {"1.1.1\nhttp://x", false},
        {"", false},
    };
    // SCOPED_TRACE names the failing bytes. The ASSERT stops the loop at the first case whose
    // acceptance is wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::optional<VersionFile> file = ParseVersionFile(c.bytes);
        ASSERT_EQ(file.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(file->major, c.major);
        EXPECT_EQ(file->minor, c.minor);
        EXPECT_EQ(file->address, c.address);
    }
}

// Only versions above 1.0 count as newer. The minor part compares as a number, so (1, 10), read as
// 1.10, is newer; (0, 99) and (1, -1) are not.
TEST(VersionFile, ComparesWithOnePointZero) {
    EXPECT_FALSE(IsNewerVersion(1, 0));
    EXPECT_FALSE(IsNewerVersion(0, 9));
    EXPECT_FALSE(IsNewerVersion(0, 99));
    EXPECT_FALSE(IsNewerVersion(1, -1));
    EXPECT_TRUE(IsNewerVersion(1, 1));
    EXPECT_TRUE(IsNewerVersion(2, 0));
    EXPECT_TRUE(IsNewerVersion(1, 10));
}

// An equal or older version gets a single OK box from a manual check. The automatic check still
// connects once but shows nothing.
TEST_F(UpdateCheckTest, NotNewerShowsTheLatestBoxOnlyWhenManual) {
    for (const char* file :
         {"1.0\nhttps://example.invalid/dl\n", "0.9\nhttps://example.invalid/\n"}) {
        boxes.clear();
        CheckAgainst(file);
        ASSERT_EQ(boxes.size(), 1u) << file;
        EXPECT_EQ(boxes[0].text, Latest);
        EXPECT_EQ(boxes[0].title, Title);
        EXPECT_EQ(boxes[0].style, wxOK);
    }
    // The automatic check says nothing about an up-to-date program.
    boxes.clear();
    LocalHttpServer server("1.0\nhttps://example.invalid/dl\n");
    wxSetEnv("KESTRUN_SITE_URL", server.Url());
    CheckForUpdate(Automatic);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_TRUE(boxes.empty());
}

// A manual check always answers: a malformed file or address says so, and so does a
// site that cannot be reached. The automatic check stays silent.
TEST_F(UpdateCheckTest, MalformedOrMissingFilesAnswerOnlyAManualCheck) {
    // Non-http schemes and an empty address line get the same refusal as a malformed version line.
    const wxString wrong =
        "AutoUpdate Error: wrong version information, please visit our website instead!";
    for (const char* file : {"1.1", "11\nhttps://example.invalid/", "a.b\nhttps://example.invalid/",
                             "1.x\nhttps://example.invalid/", "\n1.1\nhttps://example.invalid/",
                             "1.1\nftp://example.invalid/dl", "1.1\nfile:///etc/passwd", "1.1\n",
                             "1.1\n\nhttps://example.invalid/dl"}) {
        boxes.clear();
        CheckAgainst(file);
        ASSERT_EQ(boxes.size(), 1u) << file;
        EXPECT_EQ(boxes[0].text, wrong) << file;
        EXPECT_EQ(boxes[0].title, Title);

        // (A file that parses would hand its decision to an event loop, which these
        // tests do not run.)
        if (ParseVersionFile(file)) continue;
        // Only files ParseVersionFile refuses reach this point. Each is checked automatically too,
        // with one connection made and no box shown.
        boxes.clear();
        LocalHttpServer server(file);
        wxSetEnv("KESTRUN_SITE_URL", server.Url());
        CheckForUpdate(Automatic);
        EXPECT_EQ(server.Connections(), 1);
        EXPECT_TRUE(boxes.empty()) << file;
    }
    // Nobody listening at all.
    boxes.clear();
    // A loopback address on port 1, where the test expects nobody to be listening.
    wxSetEnv("KESTRUN_SITE_URL", "http://127.0.0.1:1/");
    CheckForUpdate(Manual);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.Contains("could not reach")) << boxes[0].text;
    boxes.clear();
    CheckForUpdate(Automatic);
    EXPECT_TRUE(boxes.empty());
    // A failed check neither opens an address nor silences the offer.
    EXPECT_TRUE(fake->openedAddresses.empty());
    EXPECT_EQ(Settings().lastUpdate, 0);
}

// Yes opens the address with its line ends removed. lastUpdate stays 0 because only No records a
// time.
TEST_F(UpdateCheckTest, YesOpensTheAddressWithoutLineEnds) {
    answer = wxYES;
    CheckAgainst("1.1\r\nhttps://example.invalid/dl?v=1.1\r\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Offer);
    EXPECT_EQ(boxes[0].title, Title);
    EXPECT_EQ(boxes[0].style, wxYES_NO | wxICON_INFORMATION);
    ASSERT_EQ(fake->openedAddresses.size(), 1u);
    EXPECT_EQ(fake->openedAddresses[0], "https://example.invalid/dl?v=1.1");
    EXPECT_EQ(Settings().lastUpdate, 0);
    // Release notes after the address: the offer comes, the address is its line.
    CheckAgainst("1.2\nhttps://example.invalid/dl?v=1.2\n\nWhat is new:\n- faster saving\n");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, Offer);
    ASSERT_EQ(fake->openedAddresses.size(), 2u);
    EXPECT_EQ(fake->openedAddresses[1], "https://example.invalid/dl?v=1.2");
}

// No records now in lastUpdate. At exactly declined + ReminderInterval the offer is still quiet,
// and a manual check only reports "Found new version." One second later the offer returns. Yes
// then opens the address, so the opened count rises to one.
TEST_F(UpdateCheckTest, NoSilencesTheOfferForSixtyDays) {
    const std::string file = "1.1\nhttps://example.invalid/dl\n";
    CheckAgainst(file);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Settings().lastUpdate, now);
    EXPECT_TRUE(fake->openedAddresses.empty());

    const long declined = now;
    now = declined + ReminderInterval;  // exactly 60 days: no offer, in both modes
    CheckAgainst(file);                 // a manual check only says there is one
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Found new version.\r\n");
    answer = wxYES;
    now = declined + ReminderInterval + 1;
    CheckAgainst(file);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, Offer);
    EXPECT_EQ(fake->openedAddresses.size(), 1u);
}

// While a capture runs, the manual check reports the newer version without offering it, and
// lastUpdate stays untouched.
TEST_F(UpdateCheckTest, NoOfferWhileACaptureRuns) {
    CaptureController::Get().busy = true;
    CheckAgainst("2.0\nhttps://example.invalid/dl\n");
    CaptureController::Get().busy = false;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Found new version.\r\n");
    EXPECT_EQ(Settings().lastUpdate, 0);
}

// About 10 MiB of 'a' follows the start. The check reads at most VersionFileLimit bytes, and the
// first 4 of them are "1.1\n", so the opened address is VersionFileLimit - 4 long.
TEST_F(UpdateCheckTest, ReadsNoMoreThanTheLimitOfAHugeFile) {
    const std::string start = "1.1\nhttps://example.invalid/";
    std::string file = start + std::string(10 * 1024 * 1024, 'a');
    answer = wxYES;
    CheckAgainst(file);
    ASSERT_EQ(fake->openedAddresses.size(), 1u);
    EXPECT_EQ(fake->openedAddresses[0].length(), VersionFileLimit - 4);
}

// The server accepts the connection but never replies. The two-second total ends the check with a
// "could not reach" box instead of waiting forever.
TEST_F(UpdateCheckTest, AServerThatNeverAnswersEndsTheCheckWithAnAnswer) {
    LocalHttpServer server("", LocalHttpServer::Mode::NeverAnswer);
    wxSetEnv("KESTRUN_SITE_URL", server.Url());
    CheckForUpdate(Manual);
    EXPECT_EQ(server.Connections(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.Contains("could not reach")) << boxes[0].text;
}

TEST_F(UpdateCheckTest, EndingStopsAWaitingOrDownloadingWorker) {
    // With 600 seconds allowed, only EndUpdateChecks can end the worker within the polling below.
    // Each loop polls at most 1000 times 10 ms.
    UpdateTiming().totalSeconds = 600;
    LocalHttpServer server("", LocalHttpServer::Mode::NeverAnswer);
    wxSetEnv("KESTRUN_SITE_URL", server.Url());
    StartAutomaticUpdateCheck();
    for (int i = 0; i < 1000 && server.Connections() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.Connections(), 1);
    EndUpdateChecks();
    for (int i = 0; i < 1000 && AutomaticUpdateCheckRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(AutomaticUpdateCheckRunning());

    // Still in its first wait: ends too, without downloading.
    ResumeUpdateChecks();
    UpdateTiming().automaticDelay = std::chrono::hours(1);
    StartAutomaticUpdateCheck();
    EndUpdateChecks();
    for (int i = 0; i < 1000 && AutomaticUpdateCheckRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(AutomaticUpdateCheckRunning());
    EXPECT_EQ(server.Connections(), 1);
    ResumeUpdateChecks();
    EXPECT_TRUE(boxes.empty());
}
