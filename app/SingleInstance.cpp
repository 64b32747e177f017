// The single-instance guard: checker, server, client and the bring-to-front of the
// first instance's main dialog.
#include "app/SingleInstance.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "capture/CaptureController.h"
#include "editor/PictureEditor.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/ProcessState.h"
#include "settings/CaptureSettings.h"
#include "ui/TavCaptureDlg.h"

const char* const InstanceCheckerName = "7A265A45-5E8D-4d4f-B4DC-3A9F6BA7F363";
const char* const InstanceService = "5765";
const char* const InstanceTopic = "MULTI_INSTANCES";
const char* const CaptureCommandPrefix = "capture=";
const char* const CaptureDelayPrefix = "delay=";
const char* const CaptureEditCommandPrefix = "capture-edit=";

namespace {

// A lock file that no process holds is left over from an instance that was killed
// or crashed; the checker would trust the process id in it, which may have been
// reused by another program since. The checker locks with fcntl record locks.
void RemoveStaleLock(const wxString& path) {
    int fd = ::open(path.fn_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK) ::unlink(path.fn_str());
    ::close(fd);
}

// Serialises the instance check between processes starting at the same moment (a
// double-clicked launcher): without it, one start's stale-lock removal can delete the
// lock file another start has just created and not yet locked, and both become the
// first instance. A record lock on a file of its own, never removed, held from before
// the stale-lock removal until the checker holds its lock; the system drops it if the
// process dies.
class CheckGuard {
public:
    explicit CheckGuard(const wxString& path) {
        if (path.empty()) return;
        fd = ::open(path.fn_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // The other start holds it for a moment only; a stopped one must not block
        // this start for ever.
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (::fcntl(fd, F_SETLK, &lock) == 0) return;
            if (errno != EACCES && errno != EAGAIN) break;
            wxMilliSleep(10);
        }
        ::close(fd);
        fd = -1;
    }
    ~CheckGuard() {
        if (fd >= 0) ::close(fd);  // closing drops the lock
    }
    CheckGuard(const CheckGuard&) = delete;
    CheckGuard& operator=(const CheckGuard&) = delete;

private:
    int fd = -1;
};

// Shuts down this process's sockets connected to the address, which wakes a
// hand-over that waits for an answer. Only sockets talking to our own service are
// touched.
void ShutDownConnectionsTo(const std::string& address) {
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return;
    while (dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end) continue;
        sockaddr_un peer{};
        socklen_t length = sizeof(peer);
        if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        if (peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path)) continue;
        if (address == std::string(peer.sun_path, strnlen(peer.sun_path, sizeof(peer.sun_path))))
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
    ::closedir(fds);
}

// Ends a connection attempt that is still waiting after the time-out: the toolkit's
// client waits ten minutes for an answer, and a stopped first instance never gives
// one.
class AnswerWatch {
public:
    explicit AnswerWatch(const wxString& address) : address(address.utf8_str().data()) {
        watcher = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!changed.wait_for(lock, InstanceAnswerTimeout(), [this] { return done; }))
                ShutDownConnectionsTo(this->address);
        });
    }
    ~AnswerWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        changed.notify_all();
        watcher.join();
    }
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

private:
    std::string address;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread watcher;
};

// Whether the instance that holds the lock runs but did not answer: it is busy (a long
// capture blocks its user interface), not stopped, and it stays the one instance.
bool FirstInstanceIsBusy(const wxString& lockPath) {
    // The checker writes the process id as text, ended by a zero byte.
    wxFFile lock(lockPath, "rb");
    char text[32] = {};
    if (!lock.IsOpened() || lock.Read(text, sizeof(text) - 1) == 0) return false;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text) return false;
    return pid != ::getpid() && platform::StateOfProcess(pid) == platform::ProcessState::Running;
}

}  // namespace

void TavServer::OnExecute(const wxString& text) {
    TavCaptureDlg* dialog = TavCaptureDlg::current;
    if (!dialog || dialog->IsBeingDeleted() || !dialog->GetHandle()) return;
    wxString mode;
    const bool edit = text.StartsWith(CaptureEditCommandPrefix, &mode);
    if (edit || text.StartsWith(CaptureCommandPrefix, &mode)) {
        // "capture=MODE" or "capture-edit=MODE", then maybe " delay=SECONDS".
        wxString seconds;
        long delay = -1;
        if (mode.AfterFirst(' ').StartsWith(CaptureDelayPrefix, &seconds) &&
            (!seconds.ToLong(&delay) || delay < 0 || delay > SettingLimits::MaxCaptureDelay))
            return;
        RequestCapture(*dialog, CaptureModeFromName(mode.BeforeFirst(' ').ToStdString()), edit,
                       static_cast<int>(delay));
        return;
    }
    if (dialog->IsShown() && !dialog->IsIconized() && dialog->IsActive()) return;
    dialog->BringToFront();
    platform::Get().ActivateWindow(platform::Get().NativeWindow(dialog));
}

void RequestCapture(TavCaptureDlg& dialog, int mode, bool edit, int delay) {
    const int modeButton = TavCaptureDlg::ModeButtonId(mode);
    if (!modeButton) return;
    CaptureController& controller = CaptureController::Get();
    if (controller.busy) return;  // dropped, as the capture itself would be
    controller.nextDelay = delay;
    if (edit) EditNextCapture();
    // As the tray menu does: choose the mode, then press Capture.
    dialog.PostButtonClick(modeButton);
    dialog.PostButtonClick(TavCaptureDlg::CaptureButtonId());
}

bool TavServer::Create(const wxString& address) {
    // The server's thread only asks; the answer comes from the user-interface thread,
    // so a client is accepted only while the program responds (a busy one does not,
    // and the second start says so).
    return server.Start(address.utf8_str().data(), [this] {
        if (wxAppConsole* app = wxAppConsole::GetInstance()) app->CallAfter([this] { Serve(); });
    });
}

void TavServer::Close() {
    server.Stop();
}

void TavServer::Serve() {
    for (const std::string& request : server.Serve()) {
        const wxString text = wxString::FromUTF8(request.data(), request.size());
        if (text.empty() && !request.empty()) continue;  // not UTF-8: no request of ours
        OnExecute(text);
    }
}

wxConnectionBase* TavClient::OnMakeConnection() {
    return new TavConnection;
}

wxString InstanceLockFolder() {
    return platform::Get().RuntimeFolder();
}

wxString InstanceServiceAddress() {
    wxString folder = platform::Get().RuntimeFolder();
    if (folder.empty()) return {};
    return folder + "/kestrun-" + InstanceService;
}

std::chrono::milliseconds& InstanceAnswerTimeout() {
    static std::chrono::milliseconds timeout{5000};
    return timeout;
}

bool CheckSingleInstance(wxSingleInstanceChecker*& instanceChecker, TavServer& server,
                         const wxString& command) {
    wxString folder = InstanceLockFolder();
    wxString address = InstanceServiceAddress();
    bool another;
    {
        CheckGuard guard(folder.empty() ? wxString()
                                        : folder + "/" + InstanceCheckerName + ".check");
        if (!folder.empty()) RemoveStaleLock(folder + "/" + InstanceCheckerName);
        instanceChecker = new wxSingleInstanceChecker;
        another = instanceChecker->Create(InstanceCheckerName, folder) &&
                  instanceChecker->IsAnotherRunning();
    }
    if (!another) {
        if (!address.empty()) server.Create(address);
        return false;
    }

    wxConnectionBase* connection = nullptr;
    if (!address.empty()) {
        TavClient client;
        AnswerWatch watch(address);
        connection = client.MakeConnection(wxGetFullHostName(), address, InstanceTopic);
    }
    if (connection) {
        connection->Execute(command);
        connection->Disconnect();
        delete connection;
        return true;
    }
    if (!folder.empty() && FirstInstanceIsBusy(folder + "/" + InstanceCheckerName)) {
        platform::ShowMessage(
            _("Morvane Screen Capture is already running and busy with a capture; it was not "
              "started again."),
            _("Message"), wxOK | wxICON_INFORMATION, nullptr);
        return true;
    }
    platform::ShowMessage(_("Failed to make connection to another instance"), _("Connection Error"),
                          wxOK, nullptr);
    return false;
}
