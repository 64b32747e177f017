// Keyboard shortcuts of Xfce: the commands of its "xfce4-keyboard-shortcuts" channel,
// read and written through the xfconf service on the session bus.
#include <map>

#include "platform/DesktopShortcuts.h"
#include "platform/SessionBus.h"

namespace platform {
namespace {

constexpr const char* kXfconf = "org.xfce.Xfconf";
constexpr const char* kXfconfPath = "/org/xfce/Xfconf";
constexpr const char* kChannel = "xfce4-keyboard-shortcuts";
// The commands in force, and the ones the desktop shipped (properties below these).
constexpr const char* kCustom = "/commands/custom";
constexpr const char* kDefault = "/commands/default";
// The service starts on the first call (bus activation): a second or two at most.
constexpr int kCallTimeoutMs = 3000;

class XfconfShortcuts : public ShortcutStore {
public:
    bool Read(std::vector<ShortcutEntry>& entries) override {
        wxString error;
        if (!bus.p) bus.p = SessionBus(error);
        if (!bus.p) return false;
        // Each property once, by its name: the commands the desktop shipped, and the ones
        // in force (the desktop's own among them, copied from the first).
        std::map<wxString, wxString> defaults, custom;
        if (!Properties(kDefault, defaults) || !Properties(kCustom, custom)) return false;
        for (const auto& [name, command] : custom) {
            const wxString key = name.Mid(strlen(kCustom) + 1);
            if (key.empty() || key.Contains("/") || key == "override") continue;
            ShortcutEntry found;
            found.id = name;
            found.command = command;
            found.accelerators = {key};
            const auto shipped = defaults.find(kDefault + ("/" + key));
            found.builtIn = shipped != defaults.end() && shipped->second == command;
            found.userSet = !found.builtIn;
            entries.push_back(found);
        }
        return true;
    }

    bool Bind(const wxString&, const wxString& command, const wxString& accelerator,
              const std::vector<ShortcutEntry>& release) override {
        if (!bus.p) return false;
        const wxString property = kCustom + ("/" + accelerator);
        if (!Call("SetProperty", g_variant_new("(ssv)", kChannel, (const char*)property.utf8_str(),
                                               g_variant_new_string(command.utf8_str()))))
            return false;
        // The desktop's own command under another spelling of the key goes; under the
        // same spelling ours has just replaced it.
        for (const ShortcutEntry& entry : release) {
            if (entry.id == property) continue;
            if (!Call("ResetProperty",
                      g_variant_new("(ssb)", kChannel, (const char*)entry.id.utf8_str(), FALSE)))
                return false;
        }
        return true;
    }

private:
    bool Call(const char* method, GVariant* parameters) {
        wxString error;
        OwnedVariant reply(CallBus(bus.p, kXfconf, kXfconfPath, kXfconf, method, parameters,
                                   nullptr, kCallTimeoutMs, error));
        return reply.p != nullptr;
    }

    // The string properties below `base`, by their full names.
    bool Properties(const char* base, std::map<wxString, wxString>& found) {
        wxString error;
        OwnedVariant reply(CallBus(bus.p, kXfconf, kXfconfPath, kXfconf, "GetAllProperties",
                                   g_variant_new("(ss)", kChannel, base), G_VARIANT_TYPE("(a{sv})"),
                                   kCallTimeoutMs, error));
        // A base that holds nothing yet is an error of its own; any other error is a
        // store that could not be read, never an empty one.
        if (!reply.p) return error.Contains("org.xfce.Xfconf.Error.PropertyNotFound");
        GVariantIter* iter = nullptr;
        g_variant_get(reply.p, "(a{sv})", &iter);
        const gchar* name = nullptr;
        GVariant* value = nullptr;
        while (g_variant_iter_next(iter, "{&sv}", &name, &value)) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                found[wxString::FromUTF8(name)] =
                    wxString::FromUTF8(g_variant_get_string(value, nullptr));
            g_variant_unref(value);
        }
        g_variant_iter_free(iter);
        return true;
    }

    OwnedBus bus;
};

}  // namespace

std::unique_ptr<ShortcutStore> OpenXfconfShortcuts() {
    return std::make_unique<XfconfShortcuts>();
}

}  // namespace platform
