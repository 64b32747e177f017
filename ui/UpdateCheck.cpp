// The update check: download and parse of the version file, the offer and its
// 60-day quiet time, and the automatic check's worker thread.
#include "ui/UpdateCheck.h"

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "capture/CaptureController.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/WebAddress.h"
#include "settings/CaptureSettings.h"
#include "settings/SiteAddress.h"
#include "ui/TavCaptureDlg.h"

namespace {

const char* const UpdateTitle = wxTRANSLATE("Morvane Screen Capture - Update");
const char* const LatestText = wxTRANSLATE("Finished, you have the latest version.");
const char* const OfferText = wxTRANSLATE(
    "Found new version, download now?\n  - Press Yes to download the latest release,\n"
    "  - Press No to remind me again after 60 days.\n");
// The answers of a manual check that ends early: the user who asked always hears back.
const char* const FoundText = wxTRANSLATE("Found new version.");
const char* const WrongFileText =
    wxTRANSLATE("AutoUpdate Error: wrong version information, please visit our website instead!");
const char* const UnreachableText =
    wxTRANSLATE("The update check could not reach the web site. Please try again later.");

// State shared between the user-interface thread and automatic workers. It is never
// destroyed: a worker may still be finishing while the process ends.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> ending{false};
    std::atomic<int> running{0};
    UpdateClock clock;
};
Shared& shared = *new Shared;

// The text in the user's language, then `ending` (the two answers that end a check
// end with a line break, as they always have).
int ShowBox(const char* text, long style, wxWindow* parent, const char* ending = "") {
    return platform::ShowMessage(wxGetTranslation(text) + ending, wxGetTranslation(UpdateTitle),
                                 style, parent);
}

long Now() {
    return shared.clock ? shared.clock() : static_cast<long>(std::time(nullptr));
}

wxWindow* MainDialogWindow() {
    return TavCaptureDlg::current.load();
}

// Steps after the parse, on the user-interface thread: the latest-version box, or
// the offer with its quiet time.
void Decide(const VersionFile& file, CheckMode mode) {
    wxWindow* parent = MainDialogWindow();
    if (!IsNewerVersion(file.major, file.minor)) {
        if (mode == Manual) ShowBox(LatestText, wxOK, parent, "\r\n");
        return;
    }
    wxString address = file.address;
    address.Trim(true);
    if (!platform::IsWebAddress(address)) {
        if (mode == Manual) ShowBox(WrongFileText, wxOK | wxICON_ERROR, parent);
        return;
    }
    // No offer during a capture or within the quiet time after a No; a manual check
    // still says that there is a newer version.
    long now = Now();
    if (CaptureController::Get().busy || now - Settings().lastUpdate <= ReminderInterval) {
        if (mode == Manual) ShowBox(FoundText, wxOK | wxICON_INFORMATION, parent, "\r\n");
        return;
    }
    if (ShowBox(OfferText, wxYES_NO | wxICON_INFORMATION, parent) == wxYES)
        platform::Get().OpenAddress(address);
    else
        Settings().lastUpdate = now;
}

// Hands the decision to the user-interface thread and waits for it; returns at once
// when the program is ending.
void DecideOnUserInterfaceThread(const VersionFile& file) {
    auto done = std::make_shared<bool>(false);
    std::unique_lock<std::mutex> lock(shared.mutex);
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (shared.ending || !app) return;
    app->CallAfter([file, done] {
        if (!shared.ending) Decide(file, Automatic);
        std::lock_guard<std::mutex> guard(shared.mutex);
        *done = true;
        shared.changed.notify_all();
    });
    shared.changed.wait(lock, [&] { return *done || shared.ending; });
}

struct Download {
    std::string bytes;
    bool full = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* download = static_cast<Download*>(user);
    size_t total = size * count;
    size_t take = std::min(total, VersionFileLimit - download->bytes.size());
    download->bytes.append(data, take);
    if (take < total) {
        // Enough read: stop the transfer; what arrived so far is the file.
        download->full = true;
        return 0;
    }
    return total;
}

int Progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return shared.ending ? 1 : 0;
}

}  // namespace

std::optional<VersionFile> ParseVersionFile(const std::string& bytes) {
    // The text ends at the first zero byte, and never holds more than the limit.
    size_t length = std::min({bytes.size(), VersionFileLimit, bytes.find('\0')});
    wxString text(bytes.data(), wxConvISO8859_1, length);
    text.Replace("\r", "");
    int lineFeed = text.Find('\n');
    if (lineFeed == wxNOT_FOUND || lineFeed == 0) return std::nullopt;
    wxString version = text.Left(lineFeed);
    VersionFile file;
    // Only the first line after the version is the address; more lines (release
    // notes) may follow.
    file.address = text.Mid(lineFeed + 1).BeforeFirst('\n');
    int point = version.Find('.');
    if (point == wxNOT_FOUND || point == 0 || point + 1 == static_cast<int>(version.length()))
        return std::nullopt;
    if (!version.Left(point).ToLong(&file.major, 10) ||
        !version.Mid(point + 1).ToLong(&file.minor, 10))
        return std::nullopt;
    return file;
}

bool IsNewerVersion(long major, long minor) {
    return major > 1 || (major == 1 && minor > 0);
}

UpdateCheckTiming& UpdateTiming() {
    static UpdateCheckTiming timing;
    return timing;
}

std::optional<std::string> FetchVersionFile(const wxString& address) {
    if (shared.ending) return std::nullopt;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::nullopt;
    Download download;
    const bool https = address.Lower().StartsWith("https://");
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, static_cast<const char*>(address.utf8_str()));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure address is never redirected to a plain one.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, UpdateTiming().connectSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, UpdateTiming().totalSeconds);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Kestrun/1.0");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    CURLcode result = curl_easy_perform(c);
    if (shared.ending) return std::nullopt;
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && download.full)) return std::nullopt;
    return std::move(download.bytes);
}

void CheckForUpdate(CheckMode mode) {
    if (mode == Automatic) {
        std::unique_lock<std::mutex> lock(shared.mutex);
        if (shared.changed.wait_for(lock, UpdateTiming().automaticDelay,
                                    [] { return shared.ending.load(); }))
            return;
    }
    std::optional<std::string> bytes = FetchVersionFile(SiteAddress() + "version.txt");
    if (!bytes) {
        if (mode == Manual && !shared.ending)
            ShowBox(UnreachableText, wxOK | wxICON_ERROR, MainDialogWindow());
        return;
    }
    std::optional<VersionFile> file = ParseVersionFile(*bytes);
    if (!file) {
        if (mode == Manual) ShowBox(WrongFileText, wxOK | wxICON_ERROR, MainDialogWindow());
        return;
    }
    if (mode == Manual)
        Decide(*file, Manual);
    else if (IsNewerVersion(file->major, file->minor))
        DecideOnUserInterfaceThread(*file);
}

void CheckForUpdateFromButton(wxWindow* button) {
    if (button) button->Disable();
    {
        wxBusyCursor wait;
        CheckForUpdate(Manual);
    }
    if (button) button->Enable();
}

void StartAutomaticUpdateCheck() {
    // Set up on this thread: the worker must not be the first user of the library.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (shared.ending) return;
    ++shared.running;
    std::thread([] {
        CheckForUpdate(Automatic);
        --shared.running;
    }).detach();
}

void ResumeUpdateChecks() {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.ending = false;
}

void EndUpdateChecks() {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.ending = true;
    shared.changed.notify_all();
}

bool AutomaticUpdateCheckRunning() {
    return shared.running > 0;
}

UpdateClock SetUpdateClock(UpdateClock replacement) {
    return std::exchange(shared.clock, std::move(replacement));
}
