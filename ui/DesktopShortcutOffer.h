// The offer to bind the capture command in the desktop's own keyboard shortcuts when
// the hot key is taken: which desktop, the key in its notation, and what may be done.
#pragma once

#include <wx/string.h>

#include <vector>

#include "platform/DesktopShortcuts.h"

// The desktop named first in XDG_CURRENT_DESKTOP ("ubuntu:GNOME", "X-Cinnamon", ...).
platform::ShortcutDesktop DesktopFromXdg(const wxString& currentDesktop);

// The hot key (a HotKeyCode and HotKeyModifier bits) in the desktop store's notation,
// "<Control><Alt>F5" ("<Primary>" for Control on Xfce); empty for a code that names no
// key.
wxString DesktopAccelerator(platform::ShortcutDesktop desktop, int code, int modifiers);
// Whether two accelerators name the same key and modifiers, however each is spelled.
bool SameAccelerator(const wxString& a, const wxString& b);

// The command that starts a capture in `mode` (a CaptureMode) in the running program,
// with the executable quoted as the desktops' command parsers (a shell's rules) read it.
wxString CaptureCommand(const wxString& executable, int mode);

struct ShortcutPlan {
    enum Kind {
        Offer,         // the key is free, or held only by the desktop's own default
        AlreadyBound,  // the store already runs this command on the key
        Taken,         // the user bound the key to something else: left as it is
        Manual,        // no store a program may write: the user binds it by hand
    };
    Kind kind = Manual;
    // Taken: the user's binding that holds the key.
    platform::ShortcutEntry holder;
    // Offer: the desktop's own actions that give the key up, each with the keys it keeps.
    std::vector<platform::ShortcutEntry> release;
};

// What may be done with the key `accelerator` for `command`, given what the store holds
// (`readable` false when it could not be read). Never takes a key the user set.
ShortcutPlan PlanDesktopShortcut(bool readable, const std::vector<platform::ShortcutEntry>& entries,
                                 const wxString& accelerator, const wxString& command);

// The text of the question or message for `plan`; `keyName` is the key as the user knows
// it ("Print Screen").
wxString ShortcutOfferText(platform::ShortcutDesktop desktop, const ShortcutPlan& plan,
                           const wxString& keyName, const wxString& command);
