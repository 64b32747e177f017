// The offer to bind the capture command in the desktop's shortcuts: the desktop from
// its name, the key in the store's notation, and what may be done with what it holds.
#include <gtest/gtest.h>

#include "platform/HotKeyModifier.h"
#include "settings/CaptureSettings.h"
#include "ui/DesktopShortcutOffer.h"

using platform::ShortcutDesktop;
using platform::ShortcutEntry;

// The whole name, or one part of a colon-separated list, must match: "GNOMEish" and "sway" give
// Other. In "Budgie:GNOME", Budgie is chosen over GNOME.
TEST(DesktopShortcutOffer, DesktopFromItsName) {
    const struct {
        const char* name;
        ShortcutDesktop desktop;
    } cases[] = {{"GNOME", ShortcutDesktop::Gnome},
                 {"ubuntu:GNOME", ShortcutDesktop::Gnome},
                 {"Budgie:GNOME", ShortcutDesktop::Budgie},
                 {"X-Cinnamon", ShortcutDesktop::Cinnamon},
                 {"MATE", ShortcutDesktop::Mate},
                 {"XFCE", ShortcutDesktop::Xfce},
                 {"KDE", ShortcutDesktop::Kde},
                 {"LXQt", ShortcutDesktop::Lxqt},
                 {"", ShortcutDesktop::Other},
                 {"sway", ShortcutDesktop::Other},
                 {"GNOMEish", ShortcutDesktop::Other}};
    for (const auto& c : cases) EXPECT_EQ(DesktopFromXdg(c.name), c.desktop) << c.name;
}

// Key code 44 gives "Print" and 116 gives "F5"; letters are written in lower case. Cinnamon writes
// Ctrl as <Control> and Xfce writes it as <Primary>. Key 0 gives an empty string.
TEST(DesktopShortcutOffer, TheKeyInEachStoresNotation) {
    using namespace HotKeyModifier;
    EXPECT_EQ(DesktopAccelerator(ShortcutDesktop::Gnome, 44, 0), "Print");
    EXPECT_EQ(DesktopAccelerator(ShortcutDesktop::Cinnamon, 116, Ctrl | Alt), "<Control><Alt>F5");
    EXPECT_EQ(DesktopAccelerator(ShortcutDesktop::Xfce, 116, Ctrl | Alt), "<Primary><Alt>F5");
    EXPECT_EQ(DesktopAccelerator(ShortcutDesktop::Mate, 'A', Shift | Super), "<Shift><Super>a");
    EXPECT_EQ(DesktopAccelerator(ShortcutDesktop::Gnome, 0, 0), "");

    // The comparison ignores modifier order and the case of the key name, and it treats <Primary>
    // as <Control> and <Mod4> as <Super>. Two empty strings do not match.
    EXPECT_TRUE(SameAccelerator("<Primary><Alt>F5", "<Alt><Control>f5"));
    EXPECT_TRUE(SameAccelerator("<Mod4>print", "<Super>Print"));
    EXPECT_FALSE(SameAccelerator("<Shift>Print", "Print"));
    EXPECT_FALSE(SameAccelerator("Print", "Pause"));
    EXPECT_FALSE(SameAccelerator("", ""));
}

// A path with a space or quote is put in single quotes, with each quote written as '\''. The
// unknown mode 17 gives --capture=window.
TEST(DesktopShortcutOffer, CommandIsQuotedForTheDesktopsParser) {
    EXPECT_EQ(CaptureCommand("/usr/bin/kestrun", CaptureMode::Region),
              "/usr/bin/kestrun --capture=region");
    EXPECT_EQ(CaptureCommand("/home/a b/it's/kestrun", CaptureMode::FullScreen),
              "'/home/a b/it'\\''s/kestrun' --capture=fullscreen");
    EXPECT_EQ(CaptureCommand("/x/kestrun", 17), "/x/kestrun --capture=window");
}

namespace {
// A user-made entry, whose id is its own command.
ShortcutEntry Custom(const char* command, std::vector<wxString> keys) {
    ShortcutEntry entry;
    entry.id = command;
    entry.command = command;
    entry.accelerators = std::move(keys);
    entry.userSet = true;
    return entry;
}
// An entry of the desktop's own, with no command; userSet tells whether the user assigned its
// keys.
ShortcutEntry BuiltIn(const char* id, std::vector<wxString> keys, bool userSet) {
    ShortcutEntry entry;
    entry.id = id;
    entry.accelerators = std::move(keys);
    entry.builtIn = true;
    entry.userSet = userSet;
    return entry;
}
}  // namespace

// The user's own bindings are never taken; the desktop's default holder gives up only
// the key, keeping its others; ours already there is no question at all.
TEST(DesktopShortcutOffer, PlanNeverTakesWhatTheUserSet) {
    const wxString ours = "/usr/bin/kestrun --capture=window";
    const ShortcutEntry screenshotUi =
        BuiltIn("shell show-screenshot-ui", {"Print", "<Super>s"}, false);
    const ShortcutEntry other = Custom("flameshot gui", {"<Control>Print"});

    // The screenshot UI holds Print by default, so the plan is an Offer that releases it. The
    // release keeps that entry's other key, <Super>s.
    ShortcutPlan plan = PlanDesktopShortcut(true, {other, screenshotUi}, "Print", ours);
    EXPECT_EQ(plan.kind, ShortcutPlan::Offer);
    ASSERT_EQ(plan.release.size(), 1u);
    EXPECT_EQ(plan.release[0].id, "shell show-screenshot-ui");
    EXPECT_EQ(plan.release[0].accelerators, std::vector<wxString>{"<Super>s"});

    // "<Control>Print" belongs to the user's own entry, so the plan is Taken, names that holder
    // and releases nothing.
    plan = PlanDesktopShortcut(true, {other}, "<Control>Print", ours);
    EXPECT_EQ(plan.kind, ShortcutPlan::Taken);
    EXPECT_EQ(plan.holder.command, "flameshot gui");
    EXPECT_TRUE(plan.release.empty());

    // A built-in the user gave the key to is the user's too.
    plan = PlanDesktopShortcut(true, {BuiltIn("wm screenshot", {"Print"}, true)}, "Print", ours);
    EXPECT_EQ(plan.kind, ShortcutPlan::Taken);

    // Our command still counts when padded with spaces, so the plan is AlreadyBound even though a
    // built-in also holds Print.
    plan = PlanDesktopShortcut(
        true, {screenshotUi, Custom(" /usr/bin/kestrun --capture=window ", {"Print"})}, "Print",
        ours);
    EXPECT_EQ(plan.kind, ShortcutPlan::AlreadyBound);

    // When the first argument is false, or when the key is empty, the plan is Manual.
    EXPECT_EQ(PlanDesktopShortcut(true, {}, "Print", ours).kind, ShortcutPlan::Offer);
    EXPECT_EQ(PlanDesktopShortcut(false, {}, "Print", ours).kind, ShortcutPlan::Manual);
    EXPECT_EQ(PlanDesktopShortcut(true, {}, "", ours).kind, ShortcutPlan::Manual);
}

// The Manual text quotes our command and names KDE's "Custom Shortcuts". The Taken text names the
// holder's command and says it stays. The Offer text says GNOME's screenshot tool gives up the
// key.
TEST(DesktopShortcutOffer, TextsSayWhatHappensAndWhereToBindByHand) {
    const wxString ours = "kestrun --capture=window";
    ShortcutPlan plan;
    plan.kind = ShortcutPlan::Manual;
    const wxString manual = ShortcutOfferText(ShortcutDesktop::Kde, plan, "Print Screen", ours);
    EXPECT_NE(manual.Find("\"kestrun --capture=window\""), wxNOT_FOUND) << manual;
    EXPECT_NE(manual.Find("Custom Shortcuts"), wxNOT_FOUND) << manual;

    plan.kind = ShortcutPlan::Taken;
    plan.holder = Custom("flameshot gui", {"Print"});
    const wxString taken = ShortcutOfferText(ShortcutDesktop::Xfce, plan, "Print Screen", ours);
    EXPECT_NE(taken.Find("\"flameshot gui\"; that stays as it is"), wxNOT_FOUND) << taken;

    plan.kind = ShortcutPlan::Offer;
    plan.release = {BuiltIn("shell show-screenshot-ui", {}, false)};
    const wxString offer = ShortcutOfferText(ShortcutDesktop::Gnome, plan, "Print Screen", ours);
    EXPECT_NE(offer.Find("The screenshot tool of GNOME then no longer uses Print Screen"),
              wxNOT_FOUND)
        << offer;
}
