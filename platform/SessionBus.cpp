// The desktop session's D-Bus through GIO.
#include "platform/SessionBus.h"

#include <memory>
#include <string>
#include <utility>

namespace platform {

// Either a non-empty DBUS_SESSION_BUS_ADDRESS or a "bus" entry in XDG_RUNTIME_DIR counts as a
// named bus. The returned reference belongs to the caller.
GDBusConnection* SessionBus(wxString& error) {
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    bool named = address && *address;
    if (!named) {
        const char* runtime = g_getenv("XDG_RUNTIME_DIR");
        named = runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
    }
    if (!named) {
        error = "there is no session bus";
        return nullptr;
    }
    OwnedError failure;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure.p);
    // g_bus_get_sync fills the GError only on failure. OwnedError frees it after its message is
    // copied.
    if (!bus) error = wxString::FromUTF8(failure.p->message);
    return bus;
}

// GIO checks the reply against replyType, and a mismatch comes back as an error. A non-null reply
// belongs to the caller.
GVariant* CallBus(GDBusConnection* bus, const char* service, const char* path,
                  const char* interfaceName, const char* method, GVariant* parameters,
                  const GVariantType* replyType, int timeoutMs, wxString& error) {
    OwnedError failure;
    GVariant* reply = g_dbus_connection_call_sync(bus, service, path, interfaceName, method,
                                                  parameters, replyType, G_DBUS_CALL_FLAGS_NONE,
                                                  timeoutMs, nullptr, &failure.p);
    if (!reply) error = wxString::FromUTF8(failure.p->message);
    return reply;
}

namespace {
void AsyncReplied(GObject* source, GAsyncResult* result, gpointer data) {
    // The heap BusReply made by CallBusAsync is owned from here and freed after the callback has
    // run.
    std::unique_ptr<BusReply> done(static_cast<BusReply*>(data));
    OwnedError failure;
    OwnedVariant reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure.p));
    (*done)(reply.p, reply.p ? wxString() : wxString::FromUTF8(failure.p->message));
}
}  // namespace

void CallBusAsync(GDBusConnection* bus, const char* service, const char* path,
                  const char* interfaceName, const char* method, GVariant* parameters,
                  const GVariantType* replyType, int timeoutMs, BusReply done) {
    g_dbus_connection_call(bus, service, path, interfaceName, method, parameters, replyType,
                           G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, AsyncReplied,
                           new BusReply(std::move(done)));
}

// Any failure, including a timeout, reads as false. The reason is dropped.
bool BusNameHasOwner(GDBusConnection* bus, const char* service, int timeoutMs) {
    wxString ignored;
    OwnedVariant reply(CallBus(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", service), G_VARIANT_TYPE("(b)"), timeoutMs, ignored));
    gboolean owned = FALSE;
    if (reply.p) g_variant_get(reply.p, "(b)", &owned);
    return owned;
}

}  // namespace platform
