// The desktop session's D-Bus through GIO: owned GLib handles, the bus when one is
// named, and calls that never wait longer than they are told to.
#pragma once

#include <gio/gio.h>
#include <wx/string.h>

#include <functional>

namespace platform {

// Owns a GLib object reference or allocation.
template <typename T, void (*Free)(T*)>
struct GOwned {
    T* p = nullptr;
    GOwned() = default;
    explicit GOwned(T* p) : p(p) {}
    ~GOwned() {
        if (p) Free(p);
    }
    GOwned(const GOwned&) = delete;
    GOwned& operator=(const GOwned&) = delete;
    T* release() {
        T* out = p;
        p = nullptr;
        return out;
    }
};

namespace bus_detail {
inline void UnrefBus(GDBusConnection* bus) {
    g_object_unref(bus);
}
inline void FreeString(char* text) {
    g_free(text);
}
}  // namespace bus_detail

using OwnedBus = GOwned<GDBusConnection, bus_detail::UnrefBus>;
using OwnedString = GOwned<char, bus_detail::FreeString>;
using OwnedVariant = GOwned<GVariant, g_variant_unref>;
using OwnedError = GOwned<GError, g_error_free>;

// The session bus (a new reference), when one is named; null with a short reason
// otherwise. Without a named bus GIO would try to start one of its own through X11,
// and a desktop without a bus has none of the services we ask anyway.
GDBusConnection* SessionBus(wxString& error);

// Calls a method and waits at most timeoutMs for the reply (`parameters` may be
// floating and is consumed). Null, with the bus's reason in `error`, on failure.
GVariant* CallBus(GDBusConnection* bus, const char* service, const char* path,
                  const char* interfaceName, const char* method, GVariant* parameters,
                  const GVariantType* replyType, int timeoutMs, wxString& error);

// Calls a method without waiting: `done` runs later, on the thread (main context) that
// made the call, with the reply (null on failure, the reason in the text; the reply is
// not the callee's to keep) after timeoutMs at most.
using BusReply = std::function<void(GVariant* reply, const wxString& error)>;
void CallBusAsync(GDBusConnection* bus, const char* service, const char* path,
                  const char* interfaceName, const char* method, GVariant* parameters,
                  const GVariantType* replyType, int timeoutMs, BusReply done);

// True when some process owns `service` on the bus (the service runs now).
bool BusNameHasOwner(GDBusConnection* bus, const char* service, int timeoutMs);

}  // namespace platform
