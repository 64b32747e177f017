// The desktop's own keyboard shortcuts: what its settings store binds, and a new
// command binding written there (GSettings for GNOME, Budgie, Cinnamon and MATE;
// xfconf over D-Bus for Xfce).
#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

namespace platform {

// The desktops whose shortcuts a program may set, each with its own store.
enum class ShortcutDesktop { Other, Gnome, Budgie, Cinnamon, Mate, Xfce, Kde, Lxqt };

// One binding found in the store.
struct ShortcutEntry {
    wxString id;       // where it lives in the store (a settings path and key, a property)
    wxString command;  // what it runs; empty for a built-in action of the desktop
    std::vector<wxString> accelerators;  // as the store writes them ("<Control>Print")
    bool builtIn = false;                // one of the desktop's own actions (its screenshot tool)
    bool userSet = false;                // the user changed it from the desktop's default
};

class ShortcutStore {
public:
    virtual ~ShortcutStore() = default;
    // Every binding that could hold a key; false when the store cannot be reached (its
    // schemas are not installed, its service does not answer).
    virtual bool Read(std::vector<ShortcutEntry>& entries) = 0;
    // Adds a binding named `name` that runs `command` on `accelerator`; then each
    // built-in entry in `release` gives that key up (its accelerators there are the ones
    // it keeps). False when the store refused.
    virtual bool Bind(const wxString& name, const wxString& command, const wxString& accelerator,
                      const std::vector<ShortcutEntry>& release) = 0;
};

// The store of `desktop`; null for a desktop without one a program may write.
std::unique_ptr<ShortcutStore> OpenShortcutStore(ShortcutDesktop desktop);

}  // namespace platform
