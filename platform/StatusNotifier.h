// The tray icon as a StatusNotifierItem with its menu over D-Bus, for the panels
// that show no XEmbed icons (KDE Plasma, LXQt, GNOME's AppIndicator extension...).
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// One entry of the icon's menu as the panel shows it.
struct NotifierMenuItem {
    enum class Kind { Normal, Check, Radio, Separator };
    int command = 0;  // handed back when the item is chosen
    wxString label;   // mnemonic marked with "&", as the toolkit's menus mark it
    Kind kind = Kind::Normal;
    bool checked = false;
    bool enabled = true;
    std::vector<NotifierMenuItem> children;  // a submenu when not empty
};

class StatusNotifier {
public:
    // Called on the GUI thread, after the panel's request has been answered.
    struct Handlers {
        std::function<void()> activate;           // left click on the icon
        std::function<void()> contextMenu;        // a panel that wants us to show the menu
        std::function<void(int command)> choose;  // a menu item chosen
        std::function<std::vector<NotifierMenuItem>()> menu;  // the menu as it is now
        std::function<void()> panelChanged;                   // Panel() may have changed
    };
    // Whether a panel shows the icon: not known yet (looking for the panel's watcher,
    // or registering with it), shown, or not (no watcher, or the icon is hidden).
    enum class PanelState { Unknown, Shown, None };
    virtual ~StatusNotifier() = default;

    // Puts the icon in the panels' view, or takes it out (hosts drop it at once).
    virtual void Show(bool show) = 0;
    // The same picture at several sizes; the panel picks the one that fits.
    virtual void SetIcon(const std::vector<wxImage>& sizes) = 0;
    virtual void SetToolTip(const wxString& title, const wxString& text) = 0;
    // Asks the panel to read the menu again (its items or their states changed).
    virtual void MenuChanged() = 0;
    virtual PanelState Panel() const = 0;
};

// The icon on the session bus, with nothing shown yet; null without a session bus.
// rightToLeft: the program's layout direction, which the panel's menu takes.
std::unique_ptr<StatusNotifier> CreateStatusNotifier(StatusNotifier::Handlers handlers,
                                                     bool rightToLeft);

}  // namespace platform
