// Desktop notifications and the file manager's "show this file", behind one
// interface: the desktop's services over D-Bus, or a fake in tests.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class DesktopNotifier {
public:
    struct Notice {
        wxString title;
        wxString body;      // plain text
        wxImage thumbnail;  // RGB; none when not ok
        // (key, label) of each button; the key "default" is the click on the notice.
        std::vector<std::pair<wxString, wxString>> actions;
    };
    // Called on the user-interface thread with the key of the action the user chose.
    using ActionHandler = std::function<void(const wxString& key)>;

    virtual ~DesktopNotifier() = default;
    // Shows the notice without waiting for the service; without one nothing happens.
    virtual void Show(const Notice& notice, ActionHandler onAction) = 0;
    // Shows the file selected in the user's file manager; where none answers, opens
    // the folder that holds it. Does not wait.
    virtual void ShowInFileManager(const wxString& path) = 0;
};

// The current notifier; the desktop's notification service on first use.
DesktopNotifier& Notifier();
// Replaces the notifier (tests install a fake); returns the previous one.
std::unique_ptr<DesktopNotifier> InstallNotifier(std::unique_ptr<DesktopNotifier> replacement);

}  // namespace platform
