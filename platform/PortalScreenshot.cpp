// The whole screen through the desktop portal's Screenshot interface, over GIO's D-Bus.
#include "platform/PortalScreenshot.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <unistd.h>
#include <wx/log.h>

#include <map>
#include <string>

#include "platform/SessionBus.h"
#include "platform/X11Platform.h"

namespace platform {
namespace {

const char* const kPortalName = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";

// The portal's answers by request object: the response code and the picture's address.
struct Answers {
    std::map<std::string, std::pair<guint32, std::string>> byRequest;
    bool timedOut = false;
};

void OnResponse(GDBusConnection*, const char*, const char* objectPath, const char*, const char*,
                GVariant* parameters, gpointer data) {
    PortalResponse answer = ReadPortalResponse(parameters);
    static_cast<Answers*>(data)->byRequest[objectPath] = {answer.code, std::move(answer.uri)};
}

// The request object the portal makes for our token: the bus name's digits, "_" for ".".
std::string RequestPath(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Reads the picture at `uri` and removes its file: the portal leaves it to the caller.
bool ReadAndRemove(const std::string& uri, wxImage& out, wxString& error) {
    OwnedString path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
    if (!path.p) {
        error = "the portal's picture is not a local file (" + wxString::FromUTF8(uri) + ")";
        return false;
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    bool read;
    {
        wxLogNull quiet;  // the reason is reported by the caller, not in a log window
        read = out.LoadFile(wxString::FromUTF8(path.p), wxBITMAP_TYPE_ANY);
    }
    g_remove(path.p);
    if (!read) {
        error = "the portal's picture cannot be read";
        return false;
    }
    if (out.HasAlpha()) out.ClearAlpha();
    return true;
}

}  // namespace

PortalResponse ReadPortalResponse(GVariant* parameters) {
    PortalResponse answer;
    // Anyone on the bus may send a signal of that name, with any parameters.
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return answer;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &answer.code, &results);
    const char* uri = nullptr;
    if (g_variant_lookup(results, "uri", "&s", &uri)) answer.uri = uri;
    g_variant_unref(results);
    return answer;
}

bool WaylandSessionInEnvironment() {
    const char* display = g_getenv("WAYLAND_DISPLAY");
    const char* type = g_getenv("XDG_SESSION_TYPE");
    return (display && *display) || (type && g_ascii_strcasecmp(type, "wayland") == 0);
}

bool TakePortalScreenshot(wxImage& out, wxString& error, int timeoutMs) {
    OwnedBus bus(SessionBus(error));
    if (!bus.p) return false;

    static unsigned calls = 0;
    const std::string token = "kestrun" + std::to_string(getpid()) + "_" + std::to_string(++calls);
    const std::string expected = RequestPath(bus.p, token);

    // The answer comes as a signal, dispatched in a context of our own, so nothing of
    // the toolkit runs while we wait.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    auto* answers = new Answers;
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus.p, kPortalName, "org.freedesktop.portal.Request", "Response", nullptr, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, answers,
        [](gpointer data) { delete static_cast<Answers*>(data); });

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(FALSE));
    wxString callError;
    OwnedVariant reply(CallBus(bus.p, kPortalName, kPortalPath, "org.freedesktop.portal.Screenshot",
                               "Screenshot", g_variant_new("(sa{sv})", "", &options),
                               G_VARIANT_TYPE("(o)"), timeoutMs, callError));

    std::string request = expected;
    bool answered = false;
    guint32 response = 2;
    std::string uri;
    if (reply.p) {
        const char* handle = nullptr;
        g_variant_get(reply.p, "(&o)", &handle);
        request = handle;  // portals older than the token scheme name their own
        GSource* timer = g_timeout_source_new(static_cast<guint>(timeoutMs));
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
                static_cast<Answers*>(data)->timedOut = true;
                return G_SOURCE_REMOVE;
            },
            answers, nullptr);
        g_source_attach(timer, context);
        for (;;) {
            const auto found = answers->byRequest.find(request);
            if (found != answers->byRequest.end()) {
                answered = true;
                response = found->second.first;
                uri = found->second.second;
                break;
            }
            if (answers->timedOut) break;
            g_main_context_iteration(context, TRUE);
        }
        g_source_destroy(timer);
        g_source_unref(timer);
    }
    g_dbus_connection_signal_unsubscribe(bus.p, subscription);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);

    if (!reply.p) {
        error = "the desktop portal does not answer: " + callError;
        return false;
    }
    if (!answered) {
        // Withdrawn, so a late picture is not left behind for nobody.
        g_dbus_connection_call(bus.p, kPortalName, request.c_str(),
                               "org.freedesktop.portal.Request", "Close", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        error = "the desktop portal gave no picture in time";
        return false;
    }
    if (response != 0 || uri.empty()) {
        error = response == 1 ? "the screenshot was refused"
                              : "the desktop portal could not take "
                                "the screenshot";
        return false;
    }
    return ReadAndRemove(uri, out, error);
}

// --- the X11 platform's side: Wayland sessions seen through XWayland -----------------

bool X11Platform::IsWaylandSession() {
    return WaylandSessionInEnvironment();
}

bool X11Platform::GrabScreenThroughPortal(wxImage& out, wxString& error) {
    wxImage picture;
    // Long enough for a desktop that asks the user once whether to allow it.
    if (!TakePortalScreenshot(picture, error, 30000)) return false;
    // The compositor's pixels can outnumber XWayland's on a scaled output (the
    // picture is at the outputs' scale, XWayland at the logical size), and all the
    // program's coordinates are XWayland's.
    const wxSize screen = ScreenSize();
    if (screen.x > 0 && screen.y > 0 && picture.GetSize() != screen)
        picture.Rescale(screen.x, screen.y, wxIMAGE_QUALITY_BOX_AVERAGE);
    out = picture;
    return out.IsOk();
}

}  // namespace platform
