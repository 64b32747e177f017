// Keyboard shortcuts of the GSettings desktops (GNOME and Budgie, Cinnamon, MATE): their
// custom command bindings and the built-in actions that may hold the same key.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <set>
#include <string>

#include "platform/DesktopShortcuts.h"
#include "platform/SessionBus.h"

namespace platform {
namespace {

// One desktop's way of storing shortcuts. A null listSchema makes CustomPaths, FreePath and Bind
// use MATE's fixed customN places instead of a list.
struct GSettingsLayout {
    // The key that lists the custom bindings ("as"): their full paths, or only the last
    // part of them; none where the desktop finds them by their place (MATE).
    const char* listSchema;
    const char* listKey;
    // When true, the list holds entryFolder plus "custom0/". When false, it holds only "custom0".
    bool listHoldsPaths;
    // The relocatable schema of one custom binding, and where its copies live.
    const char* entrySchema;
    const char* entryFolder;
    // The key in the entry schema that holds what the binding runs.
    const char* commandKey;
    // The schemas of the desktop's own actions that take keys.
    std::vector<const char*> builtInSchemas;
};

const GSettingsLayout kGnome = {
    "org.gnome.settings-daemon.plugins.media-keys",
    "custom-keybindings",
    true,
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding",
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/",
    "command",
    {"org.gnome.shell.keybindings", "org.gnome.settings-daemon.plugins.media-keys"}};
// Budgie keeps GNOME's custom shortcuts; its window manager has keys of its own.
const GSettingsLayout kBudgie = [] {
    // kGnome is defined earlier in this translation unit, so it is initialized before this copy is
    // made.
    GSettingsLayout layout = kGnome;
    // GNOME's media-keys schema stays among the built-ins, since Budgie keeps GNOME's media keys
    // along with the window manager's.
    layout.builtInSchemas = {"com.solus-project.budgie-wm", kGnome.listSchema};
    return layout;
}();
const GSettingsLayout kCinnamon = {
    "org.cinnamon.desktop.keybindings",
    "custom-list",
    false,
    "org.cinnamon.desktop.keybindings.custom-keybinding",
    "/org/cinnamon/desktop/keybindings/custom-keybindings/",
    "command",
    {"org.cinnamon.desktop.keybindings.media-keys", "org.cinnamon.desktop.keybindings.wm"}};
const GSettingsLayout kMate = {
    nullptr,
    nullptr,
    false,
    "org.mate.control-center.keybinding",
    "/org/mate/desktop/keybindings/",
    "action",
    {"org.mate.Marco.global-keybindings", "org.mate.SettingsDaemon.plugins.media-keys"}};
// MATE has no list: its control centre names bindings custom0, custom1, ... and finds
// them in their folder. This many places are looked at.
constexpr int kMatePlaces = 64;

// Gives GOwned a deleter whose parameter type is GSettings*.
void UnrefSettings(GSettings* settings) {
    g_object_unref(settings);
}
using OwnedSettings = GOwned<GSettings, UnrefSettings>;
using OwnedSchema = GOwned<GSettingsSchema, g_settings_schema_unref>;
using OwnedStrv = GOwned<gchar*, g_strfreev>;

// Whether settings written here outlive this process: not with GLib's stand-ins for a
// missing store (memory, null), which would make a binding that no desktop ever sees.
bool SettingsPersist() {
    // The default backend comes back as a new reference, which is released before returning.
    GSettingsBackend* backend = g_settings_backend_get_default();
    if (!backend) return false;
    // The backend is told apart by its GObject type name.
    const char* type = G_OBJECT_TYPE_NAME(backend);
    const bool persists = g_strcmp0(type, "GMemorySettingsBackend") != 0 &&
                          g_strcmp0(type, "GNullSettingsBackend") != 0;
    g_object_unref(backend);
    return persists;
}

GSettingsSchema* FindSchema(const char* id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // The lookup also searches parent sources (TRUE). It returns a new reference, or null when the
    // schema is not installed, and the caller owns it.
    return source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
}

wxString Utf8(const char* text) {
    // A null string becomes an empty wxString.
    return wxString::FromUTF8(text ? text : "");
}

wxString ReadString(GSettings* settings, const char* key) {
    OwnedString value(g_settings_get_string(settings, key));
    return Utf8(value.p);
}

// The keys a string or string list holds ("as", or "s" with one key or none).
std::vector<wxString> Accelerators(GVariant* value) {
    std::vector<wxString> keys;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        const char* key = g_variant_get_string(value, nullptr);
        // Empty strings mean no key, so a disabled binding yields no accelerators.
        if (key && *key) keys.push_back(Utf8(key));
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        gsize count = 0;
        // The array is shallow: its strings belong to the variant, so only the array itself is
        // freed.
        const gchar** all = g_variant_get_strv(value, &count);
        for (gsize i = 0; i < count; ++i)
            if (all[i] && *all[i]) keys.push_back(Utf8(all[i]));
        g_free(all);
    }
    return keys;
}

class GSettingsShortcuts : public ShortcutStore {
public:
    explicit GSettingsShortcuts(const GSettingsLayout& layout) : layout(layout) {}

    bool Read(std::vector<ShortcutEntry>& entries) override {
        OwnedSchema entrySchema(FindSchema(layout.entrySchema));
        // Reading fails when bindings written here would not persist, so the caller never sees a
        // store that no desktop reads.
        if (!entrySchema.p || !SettingsPersist()) return false;
        if (layout.listSchema) {
            OwnedSchema listSchema(FindSchema(layout.listSchema));
            if (!listSchema.p) return false;
        }
        for (const wxString& path : CustomPaths()) {
            OwnedSettings entry(Entry(path));
            ShortcutEntry found;
            found.id = path;
            // Every path from CustomPaths ends in '/', which g_settings_new_with_path requires.
            found.command = ReadString(entry.p, layout.commandKey);
            OwnedVariant binding(g_settings_get_value(entry.p, "binding"));
            found.accelerators = Accelerators(binding.p);
            // Custom bindings always count as set by the user.
            found.userSet = true;
            // MATE's unused places have neither a command nor keys and are left out. Entries are
            // appended, and the vector is never cleared.
            if (!found.command.empty() || !found.accelerators.empty()) entries.push_back(found);
        }
        for (const char* id : layout.builtInSchemas) ReadBuiltIns(id, entries);
        return true;
    }

    bool Bind(const wxString& name, const wxString& command, const wxString& accelerator,
              const std::vector<ShortcutEntry>& release) override {
        OwnedSchema entrySchema(FindSchema(layout.entrySchema));
        // The temporary that owns the list schema is released at the end of the condition.
        if (!entrySchema.p || (layout.listSchema && !OwnedSchema(FindSchema(layout.listSchema)).p))
            return false;
        const wxString path = FreePath();
        if (path.empty()) return false;
        OwnedSettings entry(Entry(path));
        // The && stops at the first write that fails.
        bool written = g_settings_set_string(entry.p, "name", name.utf8_str()) &&
                       g_settings_set_string(entry.p, layout.commandKey, command.utf8_str());
        // The UTF-8 copy is kept in a named std::string so its c_str stays valid through the
        // writes below.
        const std::string key = accelerator.utf8_string();
        OwnedVariant binding(g_settings_get_value(entry.p, "binding"));
        // The type of the "binding" key differs between desktops, so the current value's type
        // picks which setter to use.
        if (g_variant_is_of_type(binding.p, G_VARIANT_TYPE_STRING_ARRAY)) {
            const char* keys[] = {key.c_str(), nullptr};
            written = written && g_settings_set_strv(entry.p, "binding", keys);
        } else {
            written = written && g_settings_set_string(entry.p, "binding", key.c_str());
        }
        if (written && layout.listSchema) {
            OwnedSettings list(g_settings_new(layout.listSchema));
            OwnedStrv listed(g_settings_get_strv(list.p, layout.listKey));
            std::vector<const char*> items;
            // The pointers in items point into listed and into place, and both live until the
            // set_strv call. The array must end with nullptr.
            for (gchar** item = listed.p; item && *item; ++item) items.push_back(*item);
            const std::string place = ListItem(path).utf8_string();
            items.push_back(place.c_str());
            items.push_back(nullptr);
            // The new item is appended after the existing ones, which stay in order.
            written = g_settings_set_strv(list.p, layout.listKey, items.data());
        }
        // Ours first: a release that fails then leaves both bindings, never neither.
        for (const ShortcutEntry& entry : release) written = written && Release(entry);
        return written;
    }

private:
    GSettings* Entry(const wxString& path) const {
        return g_settings_new_with_path(layout.entrySchema, path.utf8_str());
    }

    // What the list holds for the binding at `path`.
    wxString ListItem(const wxString& path) const {
        if (layout.listHoldsPaths) return path;
        // With Cinnamon's folder and path folder + "custom3/", Mid leaves "custom3/" and
        // BeforeLast('/') gives "custom3".
        return path.Mid(strlen(layout.entryFolder)).BeforeLast('/');
    }

    std::vector<wxString> CustomPaths() const {
        std::vector<wxString> paths;
        const wxString folder = Utf8(layout.entryFolder);
        if (!layout.listSchema) {
            // All 64 MATE places are returned whether used or not. Read and FreePath look inside
            // each one.
            for (int n = 0; n < kMatePlaces; ++n)
                paths.push_back(folder + wxString::Format("custom%d/", n));
            return paths;
        }
        OwnedSettings list(g_settings_new(layout.listSchema));
        OwnedStrv listed(g_settings_get_strv(list.p, layout.listKey));
        for (gchar** item = listed.p; item && *item; ++item) {
            const wxString text = Utf8(*item);
            if (layout.listHoldsPaths) {
                // Only well-formed paths: a bad one would abort in GSettings.
                if (text.StartsWith("/") && text.EndsWith("/") && !text.Contains("//"))
                    paths.push_back(text);
            } else if (!text.empty() && !text.StartsWith("__") && !text.Contains("/")) {
                paths.push_back(folder + text + "/");
            }
        }
        return paths;
    }

    // The first customN place that no binding uses.
    wxString FreePath() const {
        std::set<wxString> taken;
        for (const wxString& path : CustomPaths()) {
            // For list desktops, every listed path counts as taken, whatever it holds.
            if (layout.listSchema) {
                taken.insert(path);
                continue;
            }
            OwnedSettings entry(Entry(path));
            // A MATE place is taken once it has a name or a command.
            if (!ReadString(entry.p, "name").empty() ||
                !ReadString(entry.p, layout.commandKey).empty())
                taken.insert(path);
        }
        // Places custom0 to custom1023 are tried in turn. With custom0/ and custom2/ taken, the
        // result is custom1/. If all are taken, the result is empty and Bind fails.
        for (int n = 0; n < kMatePlaces * 16; ++n) {
            const wxString path = Utf8(layout.entryFolder) + wxString::Format("custom%d/", n);
            if (!taken.count(path)) return path;
        }
        return wxString();
    }

    void ReadBuiltIns(const char* id, std::vector<ShortcutEntry>& entries) const {
        OwnedSchema schema(FindSchema(id));
        if (!schema.p) return;
        OwnedSettings settings(g_settings_new(id));
        OwnedStrv keys(g_settings_schema_list_keys(schema.p));
        for (gchar** key = keys.p; key && *key; ++key) {
            // The list of custom bindings is not a key binding itself.
            if (layout.listSchema && g_strcmp0(id, layout.listSchema) == 0 &&
                g_strcmp0(*key, layout.listKey) == 0)
                continue;
            OwnedVariant value(g_settings_get_value(settings.p, *key));
            // Only string and string-list keys can hold accelerators. Other types are skipped.
            if (!g_variant_is_of_type(value.p, G_VARIANT_TYPE_STRING) &&
                !g_variant_is_of_type(value.p, G_VARIANT_TYPE_STRING_ARRAY))
                continue;
            ShortcutEntry found;
            // The schema and the key are joined by one space, which Release splits apart again.
            found.id = Utf8(id) + " " + Utf8(*key);
            found.accelerators = Accelerators(value.p);
            found.builtIn = true;
            OwnedVariant user(g_settings_get_user_value(settings.p, *key));
            // GSettings returns a user value only when the key was changed from its default.
            found.userSet = user.p != nullptr;
            if (!found.accelerators.empty()) entries.push_back(found);
        }
    }

    // Writes the keys a built-in entry keeps (the release leaves it the others).
    bool Release(const ShortcutEntry& entry) const {
        const wxString schemaId = entry.id.BeforeFirst(' '), key = entry.id.AfterFirst(' ');
        // Only built-in entries, whose ids carry a key, can be released.
        if (!entry.builtIn || key.empty()) return false;
        OwnedSchema schema(FindSchema(schemaId.utf8_str()));
        // The key is checked first, because GSettings treats reading a key that is not in the
        // schema as a programmer error.
        if (!schema.p || !g_settings_schema_has_key(schema.p, key.utf8_str())) return false;
        OwnedSettings settings(g_settings_new(schemaId.utf8_str()));
        OwnedVariant value(g_settings_get_value(settings.p, key.utf8_str()));
        if (g_variant_is_of_type(value.p, G_VARIANT_TYPE_STRING)) {
            // A single-string key can keep only the first accelerator. With none kept, the key is
            // cleared.
            const wxString kept = entry.accelerators.empty() ? wxString() : entry.accelerators[0];
            return g_settings_set_string(settings.p, key.utf8_str(), kept.utf8_str());
        }
        std::vector<std::string> texts;
        for (const wxString& kept : entry.accelerators) texts.push_back(kept.utf8_string());
        std::vector<const char*> keys;
        // The pointers are taken only after texts is complete, since growing texts could move its
        // strings and leave earlier c_str pointers dangling.
        for (const std::string& text : texts) keys.push_back(text.c_str());
        keys.push_back(nullptr);
        return g_settings_set_strv(settings.p, key.utf8_str(), keys.data());
    }

    // The layouts are namespace-scope constants, so this reference outlives every store.
    const GSettingsLayout& layout;
};

}  // namespace

std::unique_ptr<ShortcutStore> OpenXfconfShortcuts();

std::unique_ptr<ShortcutStore> OpenShortcutStore(ShortcutDesktop desktop) {
    switch (desktop) {
        case ShortcutDesktop::Gnome:
            return std::make_unique<GSettingsShortcuts>(kGnome);
        case ShortcutDesktop::Budgie:
            return std::make_unique<GSettingsShortcuts>(kBudgie);
        case ShortcutDesktop::Cinnamon:
            return std::make_unique<GSettingsShortcuts>(kCinnamon);
        case ShortcutDesktop::Mate:
            return std::make_unique<GSettingsShortcuts>(kMate);
        case ShortcutDesktop::Xfce:
            return OpenXfconfShortcuts();
        // Other, KDE and LXQt get no store.
        default:
            return nullptr;
    }
}

}  // namespace platform
