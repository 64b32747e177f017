// The single-instance guard: the per-user checker and the hand-over of a second
// start to the first instance in the toolkit's IPC messages.
#pragma once

#include <wx/ipc.h>
#include <wx/snglinst.h>

#include <chrono>

#include "platform/InstanceServer.h"

// The checker's name, the service and the topic of the hand-over.
extern const char* const InstanceCheckerName;
extern const char* const InstanceService;
extern const char* const InstanceTopic;
// A hand-over that asks for a capture: this prefix and the mode's name
// ("capture=region"). An empty hand-over brings the main dialog to the front.
extern const char* const CaptureCommandPrefix;
// Follows the mode, after a space, when the capture asks for its own delay.
extern const char* const CaptureDelayPrefix;
// The same for a capture that opens the picture editor first ("capture-edit=region").
extern const char* const CaptureEditCommandPrefix;

class TavCaptureDlg;
// Starts a capture in the mode (a capture-mode value) as the tray menu would; `edit`
// opens the picture editor on it whatever the settings say. `delay` (seconds, -1 for
// the settings' one) applies to this capture alone.
void RequestCapture(TavCaptureDlg& dialog, int mode, bool edit = false, int delay = -1);

// The second start's end of a hand-over.
class TavConnection : public wxConnection {};

// The first instance's end of a hand-over. The toolkit's own server reads a client's
// messages on the user-interface thread without limits (a client that stalls holds up
// the program, a length announced far too large makes it allocate gigabytes), so a
// server of our own speaks the same messages on a thread of its own, with limits and
// a time-out, and hands complete requests over to the user-interface thread. It
// accepts any topic.
class TavServer {
public:
    // Serves at the address; false when it cannot.
    bool Create(const wxString& address);
    // Stops serving: before the application object goes.
    void Close();
    // On the user-interface thread, a request handed over: starts the capture asked
    // for, or brings the main dialog to the front.
    static void OnExecute(const wxString& text);

private:
    void Serve();
    platform::InstanceServer server;
};

class TavClient : public wxClient {
public:
    wxConnectionBase* OnMakeConnection() override;
};

// Where the service lives: a socket in the user's private runtime folder, so no
// other user can connect to it. Empty when there is no such folder.
wxString InstanceServiceAddress();
// The folder of the checker's lock file (the same private folder).
wxString InstanceLockFolder();

// How long a second start waits for the first instance to answer.
std::chrono::milliseconds& InstanceAnswerTimeout();

// Creates the checker (stored in instanceChecker). First instance: registers the
// server and returns false. Otherwise hands `command` to the first instance (empty:
// come to the front) and returns true; when it does not answer but runs (busy with a
// capture), says so and returns true; when it is stopped, tells the user and returns
// false.
bool CheckSingleInstance(wxSingleInstanceChecker*& instanceChecker, TavServer& server,
                         const wxString& command = wxString());
