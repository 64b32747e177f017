// Fuzz target: the portal's Response signal, whose parameters anyone on the session bus
// may send. Parameters come as D-Bus data of the expected type, or as any value of any
// type in GVariant text; only a (ua{sv}) with a string "uri" gives an address.
#include <glib.h>

#include "fuzz/FuzzInput.h"
#include "platform/PortalScreenshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    GVariant* parameters = nullptr;
    if (data[0] & 1) {
        // As the bus delivers them: serialised data, not trusted to be in normal form.
        GBytes* bytes = g_bytes_new(rest.data(), rest.size());
        parameters = g_variant_new_from_bytes(G_VARIANT_TYPE("(ua{sv})"), bytes, FALSE);
        g_bytes_unref(bytes);
    } else {
        parameters = g_variant_parse(nullptr, rest.c_str(), nullptr, nullptr, nullptr);
    }
    if (!parameters) return 0;
    g_variant_ref_sink(parameters);

    const platform::PortalResponse answer = platform::ReadPortalResponse(parameters);
    const bool expected = g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"));
    if (!expected) FUZZ_CHECK(answer.code == 2 && answer.uri.empty());
    if (expected) {
        guint32 code = 0;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &code, &results);
        FUZZ_CHECK(answer.code == code);
        GVariant* uri = g_variant_lookup_value(results, "uri", G_VARIANT_TYPE_STRING);
        FUZZ_CHECK(answer.uri == (uri ? g_variant_get_string(uri, nullptr) : ""));
        FUZZ_CHECK(answer.uri.find('\0') == std::string::npos);
        if (uri) g_variant_unref(uri);
        g_variant_unref(results);
    }
    g_variant_unref(parameters);
    return 0;
}
