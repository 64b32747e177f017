// Which desktop, which key in its notation, and what the offer may do with its store.
#include "ui/DesktopShortcutOffer.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

#include <set>

#include "platform/HotKeyModifier.h"
#include "settings/CaptureSettings.h"

using platform::ShortcutDesktop;
using platform::ShortcutEntry;

// Lowercases the value, splits it at colons and returns the desktop of the first part found in
// `known`. For example, "ubuntu:GNOME" tries "ubuntu", which has no match, and then "gnome", which
// gives Gnome. An empty value, or one with no matching part, gives Other.
ShortcutDesktop DesktopFromXdg(const wxString& currentDesktop) {
    const struct {
        const char* name;
        ShortcutDesktop desktop;
    } known[] = {{"gnome", ShortcutDesktop::Gnome},
                 {"gnome-flashback", ShortcutDesktop::Gnome},
                 {"gnome-classic", ShortcutDesktop::Gnome},
                 {"unity", ShortcutDesktop::Gnome},
                 {"budgie", ShortcutDesktop::Budgie},
                 {"budgie-desktop", ShortcutDesktop::Budgie},
                 {"x-cinnamon", ShortcutDesktop::Cinnamon},
                 {"cinnamon", ShortcutDesktop::Cinnamon},
                 {"mate", ShortcutDesktop::Mate},
                 {"xfce", ShortcutDesktop::Xfce},
                 {"kde", ShortcutDesktop::Kde},
                 {"lxqt", ShortcutDesktop::Lxqt}};
    // The list runs from the most to the least specific: "ubuntu:GNOME" is GNOME's.
    for (const wxString& part : wxSplit(currentDesktop.Lower(), ':'))
        for (const auto& entry : known)
            if (part == entry.name) return entry.desktop;
    return ShortcutDesktop::Other;
}

namespace {

// Maps a key code to the name the desktop stores use. 44 is "Print"; 112 to 135 become "F1" to
// "F24" (116 − 111 gives "F5"); space is "space"; digits and capital letters become their
// lowercase character.
wxString KeyName(int code) {
    if (code == 44) return "Print";
    if (code >= 112 && code <= 135) return wxString::Format("F%d", code - 111);
    if (code == ' ') return "space";
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return wxString(wxUniChar(code)).Lower();
    // Any other code gives an empty name, which makes DesktopAccelerator return empty as well.
    return wxString();
}

// An accelerator as (modifiers, key), both folded to one spelling.
struct Parsed {
    // A set, so the order and repetition of modifiers do not matter: "<Alt><Control>x" and
    // "<Control><Alt>x" compare equal.
    std::set<wxString> modifiers;
    wxString key;
    bool operator==(const Parsed& other) const {
        return modifiers == other.modifiers && key == other.key;
    }
};

// Peels "<...>" groups off the front while a ">" remains; whatever follows the last group,
// lowercased, is the key. Spellings are folded: control, ctrl, ctl and primary become "ctrl", mod1
// becomes "alt" and mod4 becomes "super". Other names are kept as they are, lowercased. For
// example, " <Primary><Mod1>F5 " gives {alt, ctrl} and "f5".
Parsed Parse(const wxString& accelerator) {
    Parsed parsed;
    wxString rest = accelerator;
    rest.Trim(false).Trim(true);
    // A "<" with no ">" after it ends the loop, and the rest, bracket included, becomes the key.
    while (rest.StartsWith("<") && rest.Find('>') != wxNOT_FOUND) {
        wxString modifier = rest.Mid(1, rest.Find('>') - 1).Lower();
        rest = rest.Mid(rest.Find('>') + 1);
        if (modifier == "control" || modifier == "ctrl" || modifier == "ctl" ||
            modifier == "primary")
            modifier = "ctrl";
        else if (modifier == "mod1")
            modifier = "alt";
        else if (modifier == "mod4")
            modifier = "super";
        parsed.modifiers.insert(modifier);
    }
    parsed.key = rest.Lower();
    return parsed;
}

// The desktop's name as the offer text shows it; Other gives an empty string.
wxString DesktopName(ShortcutDesktop desktop) {
    switch (desktop) {
        case ShortcutDesktop::Gnome:
            return "GNOME";
        case ShortcutDesktop::Budgie:
            return "Budgie";
        case ShortcutDesktop::Cinnamon:
            return "Cinnamon";
        case ShortcutDesktop::Mate:
            return "MATE";
        case ShortcutDesktop::Xfce:
            return "Xfce";
        case ShortcutDesktop::Kde:
            return "Plasma";
        case ShortcutDesktop::Lxqt:
            return "LXQt";
        default:
            return wxString();
    }
}

// Where the user binds a command to a key by hand.
wxString ShortcutPanel(ShortcutDesktop desktop) {
    // Desktops that share a settings panel, such as GNOME and Budgie, share its path. Other gets a
    // general description.
    switch (desktop) {
        case ShortcutDesktop::Gnome:
        case ShortcutDesktop::Budgie:
            return _("Settings > Keyboard > Keyboard Shortcuts > Custom Shortcuts");
        case ShortcutDesktop::Cinnamon:
            return _("System Settings > Keyboard > Shortcuts > Custom Shortcuts");
        case ShortcutDesktop::Mate:
            return _("Control Center > Keyboard Shortcuts");
        case ShortcutDesktop::Xfce:
            return _("Settings > Keyboard > Application Shortcuts");
        case ShortcutDesktop::Kde:
            return _("System Settings > Shortcuts > Custom Shortcuts");
        case ShortcutDesktop::Lxqt:
            return _("LXQt Configuration Center > Shortcut Keys");
        default:
            return _("your desktop's keyboard shortcut settings");
    }
}

// True only for a non-empty text made of letters, digits and the listed characters. An empty path
// is therefore quoted and comes out as ''.
bool ShellSafe(const wxString& text) {
    for (wxUniChar c : text)
        if (!wxIsalnum(c) && wxString("/._-+,=:@%").Find(c) == wxNOT_FOUND) return false;
    return !text.empty();
}

}  // namespace

// Modifiers are written in a fixed order (Control, Alt, Shift, Super) and then the key. For
// example, Ctrl|Shift with code 116 gives "<Control><Shift>F5", or "<Primary><Shift>F5" on Xfce;
// only digits and letters are lowercased.
wxString DesktopAccelerator(ShortcutDesktop desktop, int code, int modifiers) {
    const wxString key = KeyName(code);
    // A code with no name gives an empty result whatever the modifiers are, so callers can tell
    // that no accelerator exists.
    if (key.empty()) return key;
    wxString accelerator;
    if (modifiers & HotKeyModifier::Ctrl)
        accelerator += desktop == ShortcutDesktop::Xfce ? "<Primary>" : "<Control>";
    if (modifiers & HotKeyModifier::Alt) accelerator += "<Alt>";
    if (modifiers & HotKeyModifier::Shift) accelerator += "<Shift>";
    if (modifiers & HotKeyModifier::Super) accelerator += "<Super>";
    return accelerator + key;
}

// Only the left key is checked for emptiness. An empty or modifiers-only accelerator therefore
// matches nothing, not even itself.
bool SameAccelerator(const wxString& a, const wxString& b) {
    const Parsed left = Parse(a);
    return !left.key.empty() && left == Parse(b);
}

wxString CaptureCommand(const wxString& executable, int mode) {
    const char* names[] = {"window", "region", "scrolling", "fullscreen"};
    // A mode outside Window to FullScreen falls back to the window capture's name.
    const char* name = mode >= CaptureMode::Window && mode <= CaptureMode::FullScreen
                           ? names[mode]
                           : names[CaptureMode::Window];
    wxString program = executable;
    // A path that is not shell-safe is wrapped in single quotes, and each quote inside it is
    // written as '\'' (close, escaped quote, reopen). For example, "/a b/k" in region mode gives
    // '/a b/k' --capture=region.
    if (!ShellSafe(program)) {
        program.Replace("'", "'\\''");
        program = "'" + program + "'";
    }
    return program + " --capture=" + name;
}

// An unreadable store or an empty accelerator leaves the plan Manual. Otherwise the entries are
// scanned twice. The first pass looks for a user entry (not built in) that already runs `command`
// on the key. The second pass finds who holds the key: a user entry, or a built-in one the user
// changed, makes it Taken; built-in defaults are collected with the key removed, so that they give
// it up.
ShortcutPlan PlanDesktopShortcut(bool readable, const std::vector<ShortcutEntry>& entries,
                                 const wxString& accelerator, const wxString& command) {
    ShortcutPlan plan;
    if (!readable || accelerator.empty()) return plan;
    auto holds = [&](const ShortcutEntry& entry) {
        for (const wxString& key : entry.accelerators)
            if (SameAccelerator(key, accelerator)) return true;
        return false;
    };
    for (const ShortcutEntry& entry : entries) {
        if (!holds(entry)) continue;
        // The first pass covers every entry before any Taken check, so a binding of this command
        // wins even when another user entry also holds the key. Commands are compared with white
        // space stripped from both ends.
        if (!entry.builtIn && entry.command.Strip(wxString::both) == command) {
            plan.kind = ShortcutPlan::AlreadyBound;
            return plan;
        }
    }
    for (const ShortcutEntry& entry : entries) {
        if (!holds(entry)) continue;
        if (!entry.builtIn || entry.userSet) {
            plan.kind = ShortcutPlan::Taken;
            plan.holder = entry;
            // A Taken plan carries no releases, even when built-in entries were collected before
            // the holder was reached.
            plan.release.clear();
            return plan;
        }
        // The built-in entry keeps its other accelerators. An entry with "Print" and
        // "<Shift>Print", given "Print", keeps just "<Shift>Print".
        ShortcutEntry released = entry;
        released.accelerators.clear();
        for (const wxString& key : entry.accelerators)
            if (!SameAccelerator(key, accelerator)) released.accelerators.push_back(key);
        plan.release.push_back(released);
    }
    // Also reached when no entry holds the key; `release` is then empty.
    plan.kind = ShortcutPlan::Offer;
    return plan;
}

// Every text opens by saying the key is held elsewhere. Offer returns its question without the
// closing advice; Taken, AlreadyBound and Manual all end with how to bind the command by hand.
wxString ShortcutOfferText(ShortcutDesktop desktop, const ShortcutPlan& plan,
                           const wxString& keyName, const wxString& command) {
    wxString text =
        wxString::Format(_("Another program holds the key %s, so the hot key cannot work."),
                         keyName) +
        "\n\n";
    const wxString name = DesktopName(desktop);
    switch (plan.kind) {
        case ShortcutPlan::Offer:
            text += wxString::Format(
                _("Add a shortcut to the keyboard shortcuts of %s that runs \"%s\" on %s?"), name,
                command, keyName);
            // The release sentence appears only when some built-in action gives up the key.
            if (!plan.release.empty())
                text += "\n\n" +
                        wxString::Format(_("The screenshot tool of %s then no longer uses %s."),
                                         name, keyName);
            return text;
        case ShortcutPlan::Taken:
            // An empty holder command means the key runs one of the desktop's own actions rather
            // than a command.
            text += plan.holder.command.empty()
                        ? wxString::Format(_("In the keyboard shortcuts of %s, %s is set to one "
                                             "of its own actions; that stays as it is."),
                                           name, keyName)
                        : wxString::Format(_("In the keyboard shortcuts of %s, %s runs \"%s\"; "
                                             "that stays as it is."),
                                           name, keyName, plan.holder.command);
            text += " ";
            break;
        default:
            break;
    }
    return text + wxString::Format(_("To capture from anywhere, bind the command \"%s\" to a "
                                     "key in %s, or choose another hot key in Settings > "
                                     "System."),
                                   command, ShortcutPanel(desktop));
}
