// Notifications through org.freedesktop.Notifications and files shown through
// org.freedesktop.FileManager1, on the session bus through GIO, never waited for.
#include <wx/filename.h>

#include <map>

#include "platform/DesktopNotifier.h"
#include "platform/Platform.h"
#include "platform/SessionBus.h"

namespace platform {
namespace {

constexpr const char* kNotifications = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kFileManager = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
constexpr int kCallTimeoutMs = 5000;
// Servers that never report a closed notice must not make the handlers pile up.
constexpr size_t kMostHandlers = 32;

// Servers that show markup read "&", "<" and ">" as markup in the body.
wxString EscapeMarkup(const wxString& text) {
    // A length of -1 means the UTF-8 text is read up to its terminating zero.
    OwnedString escaped(g_markup_escape_text(text.utf8_str().data(), -1));
    return wxString::FromUTF8(escaped.p);
}

GVariant* ImageData(const wxImage& image) {
    const int width = image.GetWidth(), height = image.GetHeight();
    // Three bytes a pixel in packed rows. The tuple gives width, height, rowstride width*3, no
    // alpha, 8 bits a sample and 3 channels, as the notification spec's image-data hint lays it
    // out; a 64 x 48 image gives 9216 bytes.
    const gsize bytes = static_cast<gsize>(width) * height * 3;
    GVariant* pixels =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, image.GetData(), bytes, sizeof(guchar));
    return g_variant_new("(iiibii@ay)", width, height, width * 3, FALSE, 8, 3, pixels);
}

class BusNotifier : public DesktopNotifier {
public:
    ~BusNotifier() override {
        // Without a bus nothing was subscribed, and an id of 0 means that signal's subscription
        // was never made.
        if (!bus.p) return;
        for (guint id : {actionSignal, closedSignal})
            if (id) g_dbus_connection_signal_unsubscribe(bus.p, id);
    }

    void Show(const Notice& notice, ActionHandler onAction) override {
        // Without a session bus, the notice is dropped.
        if (!Connect()) return;
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        for (const auto& [key, label] : notice.actions) {
            g_variant_builder_add(&actions, "s", key.utf8_str().data());
            g_variant_builder_add(&actions, "s", label.utf8_str().data());
        }
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                              g_variant_new_string("com.morvane.Kestrun"));
        if (notice.thumbnail.IsOk())
            g_variant_builder_add(&hints, "{sv}", "image-data", ImageData(notice.thumbnail));
        // The Notify arguments in order are: application name, 0 to replace no earlier notice, no
        // icon, summary, escaped body, actions as key/label pairs, hints, and -1 for the server's
        // own timeout.
        GVariant* parameters = g_variant_new(
            "(susssasa{sv}i)", "Morvane Screen Capture", 0u, "", notice.title.utf8_str().data(),
            EscapeMarkup(notice.body).utf8_str().data(), &actions, &hints, -1);
        CallBusAsync(bus.p, kNotifications, kNotificationsPath, kNotifications, "Notify",
                     parameters, G_VARIANT_TYPE("(u)"), kCallTimeoutMs,
                     [this, onAction = std::move(onAction)](GVariant* reply, const wxString&) {
                         // No service, or it failed: silence, as without notifications.
                         if (!reply || !onAction) return;
                         guint32 id = 0;
                         g_variant_get(reply, "(u)", &id);
                         // The map is ordered by id, so at the limit the lowest id goes: with ids
                         // 5 to 36 held, a new one erases 5. A handler stays until its notice
                         // closes or it is evicted.
                         if (handlers.size() >= kMostHandlers) handlers.erase(handlers.begin());
                         handlers[id] = onAction;
                     });
    }

    void ShowInFileManager(const wxString& path) override {
        const wxString folder = wxFileName(path).GetPath();
        if (!Connect()) {
            // With no bus, the containing folder is opened through the platform instead of
            // selecting the file.
            Get().OpenFile(folder);
            return;
        }
        OwnedString uri(g_filename_to_uri(path.fn_str(), nullptr, nullptr));
        // A path that cannot become a file URI shows nothing.
        if (!uri.p) return;
        const char* uris[] = {uri.p, nullptr};
        CallBusAsync(bus.p, kFileManager, kFileManagerPath, kFileManager, "ShowItems",
                     g_variant_new("(^ass)", uris, ""), nullptr, kCallTimeoutMs,
                     [folder](GVariant* reply, const wxString&) {
                         // No reply means the call failed, so the folder is opened instead.
                         if (!reply) Get().OpenFile(folder);
                     });
    }

private:
    // The bus and the signals of the notification service, once; false without a bus.
    bool Connect() {
        // Connecting is tried once: after a failure, every later call returns false without
        // retrying.
        if (tried) return bus.p != nullptr;
        tried = true;
        wxString error;
        bus.p = SessionBus(error);
        if (!bus.p) return false;
        // Both signals go to OnSignal with this object as its data, filtered by interface and
        // object path from any sender.
        actionSignal = g_dbus_connection_signal_subscribe(
            bus.p, nullptr, kNotifications, "ActionInvoked", kNotificationsPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
        closedSignal = g_dbus_connection_signal_subscribe(
            bus.p, nullptr, kNotifications, "NotificationClosed", kNotificationsPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
        return true;
    }

    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* signal, GVariant* parameters, gpointer data) {
        auto& self = *static_cast<BusNotifier*>(data);
        guint32 id = 0;
        // A closed notice drops its handler; its reason is read and ignored.
        if (g_strcmp0(signal, "NotificationClosed") == 0 &&
            g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
            guint32 reason = 0;
            g_variant_get(parameters, "(uu)", &id, &reason);
            self.handlers.erase(id);
            return;
        }
        // Any other signal with an id and a string is taken as an invoked action, and ids without
        // a handler are ignored.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
        const gchar* key = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &key);
        const auto found = self.handlers.find(id);
        if (found == self.handlers.end()) return;
        // Copied: the handler may show another notice, which changes the map.
        const ActionHandler handler = found->second;
        handler(wxString::FromUTF8(key));
    }

    bool tried = false;
    OwnedBus bus;
    guint actionSignal = 0;
    guint closedSignal = 0;
    std::map<guint32, ActionHandler> handlers;
};

std::unique_ptr<DesktopNotifier>& Current() {
    // One notifier for the process, made on first use by Notifier.
    static std::unique_ptr<DesktopNotifier> notifier;
    return notifier;
}

}  // namespace

DesktopNotifier& Notifier() {
    std::unique_ptr<DesktopNotifier>& notifier = Current();
    // Built lazily as the bus notifier, unless InstallNotifier has put another one in place.
    if (!notifier) notifier = std::make_unique<BusNotifier>();
    return *notifier;
}

std::unique_ptr<DesktopNotifier> InstallNotifier(std::unique_ptr<DesktopNotifier> replacement) {
    // Returns the notifier that was in place, or null if none had been made yet. Installing null
    // makes the next Notifier() call build a fresh bus notifier.
    std::swap(Current(), replacement);
    return replacement;
}

}  // namespace platform
