// The StatusNotifierItem and com.canonical.dbusmenu interfaces served through GIO on
// the session bus, registered with the panel's org.kde.StatusNotifierWatcher.
#include "platform/StatusNotifier.h"

#include <unistd.h>

#include <string>
#include <utility>

#include "platform/SessionBus.h"

namespace platform {
namespace {

const char* const kWatcherName = "org.kde.StatusNotifierWatcher";
const char* const kWatcherPath = "/StatusNotifierWatcher";
const char* const kItemInterface = "org.kde.StatusNotifierItem";
const char* const kItemPath = "/StatusNotifierItem";
const char* const kMenuInterface = "com.canonical.dbusmenu";
const char* const kMenuPath = "/MenuBar";
// The time limit for the watcher to answer RegisterStatusNotifierItem.
constexpr int kRegisterTimeoutMs = 5000;

// Parsed in the constructor, and its first interface is registered at kItemPath.
const char* const kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="Activate"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="Scroll"><arg name="delta" type="i"/><arg name="orientation" type="s"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Registered at kMenuPath, which the item's Menu property points to.
const char* const kMenuXml = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
  </interface>
</node>)xml";

// The toolkit marks a mnemonic with "&" ("&&" for the character), the menu protocol
// with "_" ("__"); an accelerator after a tab is not part of the label.
std::string MenuLabel(const wxString& label) {
    // Text from the first tab on is cut off. For example, "Save && &Quit\tCtrl+Q" becomes "Save &
    // _Quit": "&&" gives "&", and the second '&' is skipped with ++i. "&Q" gives "_", and the Q
    // follows on the next pass.
    const wxString text = label.BeforeFirst('\t');
    wxString out;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '_') {
            out += "__";
        } else if (c == '&' && i + 1 < text.length()) {
            out += text[i + 1] == '&' ? "&" : "_";
            if (text[i + 1] == '&') ++i;
        } else {
            out += c;
        }
    }
    return out.utf8_string();
}

// An empty array of pictures, as the icon properties we leave unset are.
GVariant* NoPixmaps() {
    // Floating, so the container or the reply that takes it consumes it.
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

// Pictures as the protocol carries them: width, height and ARGB32 pixels in network
// byte order.
GVariant* Pixmaps(const std::vector<wxImage>& sizes) {
    // Images that are not OK are skipped. Each pixel becomes the bytes A, R, G, B, so an opaque
    // red pixel is FF FF 00 00.
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (const wxImage& image : sizes) {
        if (!image.IsOk()) continue;
        const int width = image.GetWidth(), height = image.GetHeight();
        std::string pixels;
        pixels.reserve(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char alpha = 255;
                // An alpha channel wins. Without one, the mask colour gives 0 and every other
                // pixel is opaque.
                if (image.HasAlpha())
                    alpha = image.GetAlpha(x, y);
                else if (image.IsTransparent(x, y))
                    alpha = 0;
                pixels += char(alpha);
                pixels += char(image.GetRed(x, y));
                pixels += char(image.GetGreen(x, y));
                pixels += char(image.GetBlue(x, y));
            }
        // g_variant_new_fixed_array copies the bytes, so `pixels` may go when the loop turns.
        GVariant* bytes =
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixels.data(), pixels.size(), 1);
        g_variant_builder_add(&builder, "(ii@ay)", width, height, bytes);
    }
    return g_variant_builder_end(&builder);
}

class BusStatusNotifier : public StatusNotifier {
public:
    // Takes over the bus reference, which the destructor releases. Both objects and the name watch
    // get `this` as their data, so every registration has to end before the object goes, which the
    // destructor does.
    BusStatusNotifier(GDBusConnection* bus, Handlers handlers, bool rightToLeft)
        : bus(bus),
          handlers(std::move(handlers)),
          rightToLeft(rightToLeft),
          cancellable(g_cancellable_new()) {
        itemInfo = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
        menuInfo = g_dbus_node_info_new_for_xml(kMenuXml, nullptr);
        static const GDBusInterfaceVTable itemTable = {ItemCall, ItemProperty, nullptr, {}};
        static const GDBusInterfaceVTable menuTable = {MenuCall, MenuProperty, nullptr, {}};
        itemObject = g_dbus_connection_register_object(bus, kItemPath, itemInfo->interfaces[0],
                                                       &itemTable, this, nullptr, nullptr);
        menuObject = g_dbus_connection_register_object(bus, kMenuPath, menuInfo->interfaces[0],
                                                       &menuTable, this, nullptr, nullptr);
        // Called back at once with the watcher's presence, and at every change.
        watch = g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                               WatcherAppeared, WatcherVanished, this, nullptr);
    }

    ~BusStatusNotifier() override {
        // Cancelling first makes a pending Registered callback return on CANCELLED without
        // touching `this` once it is gone.
        g_cancellable_cancel(cancellable);
        if (owner) g_bus_unown_name(owner);
        g_bus_unwatch_name(watch);
        g_dbus_connection_unregister_object(bus, itemObject);
        g_dbus_connection_unregister_object(bus, menuObject);
        g_dbus_node_info_unref(itemInfo);
        g_dbus_node_info_unref(menuInfo);
        // Calls already sent may still reach their callbacks: they see the cancel only.
        g_object_unref(cancellable);
        g_object_unref(bus);
    }

    void Show(bool show) override {
        // owner is nonzero exactly while the item is shown, so a repeated call changes nothing.
        if (show == (owner != 0)) return;
        if (show) {
            // A fresh name each time: hosts drop an item when its name goes.
            name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
                   std::to_string(++names);
            // Panel is read before the state changes, so Notify can tell whether the change is
            // visible.
            const PanelState before = Panel();
            owner = g_bus_own_name_on_connection(bus, name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                                 NameAcquired, NameLost, this, nullptr);
            // Pending unless the watcher is known to be absent. The registration itself waits for
            // NameAcquired.
            registration =
                watcherKnown && !watcherPresent ? Registration::None : Registration::Pending;
            Notify(before);
        } else {
            const PanelState before = Panel();
            g_bus_unown_name(owner);
            owner = 0;
            nameAcquired = false;
            registration = Registration::None;
            Notify(before);
        }
    }

    // NewIcon makes the host read IconPixmap again. It is emitted even while hidden, which is
    // harmless because no host is watching then.
    void SetIcon(const std::vector<wxImage>& sizes) override {
        icons = sizes;
        Emit(kItemPath, kItemInterface, "NewIcon", nullptr);
    }

    void SetToolTip(const wxString& newTitle, const wxString& newText) override {
        // NewTitle is sent only when the title changed, while NewToolTip is sent every time.
        const bool newName = newTitle.utf8_string() != title;
        title = newTitle.utf8_string();
        text = newText.utf8_string();
        if (newName) Emit(kItemPath, kItemInterface, "NewTitle", nullptr);
        Emit(kItemPath, kItemInterface, "NewToolTip", nullptr);
    }

    void MenuChanged() override {
        if (ReadMenu())
            Emit(kMenuPath, kMenuInterface, "LayoutUpdated", g_variant_new("(ui)", revision, 0));
    }

    PanelState Panel() const override {
        // Unknown until the watcher's presence has been reported once, and while a registration is
        // waiting. Shown only after the watcher accepted the name.
        if (!watcherKnown || registration == Registration::Pending) return PanelState::Unknown;
        return registration == Registration::Done ? PanelState::Shown : PanelState::None;
    }

private:
    // None is not registered, Pending is waiting for our name, the watcher or its reply, and Done
    // is accepted by the watcher.
    enum class Registration { None, Pending, Done };

    // One menu entry by its protocol id (its index; 0 is the root).
    struct Entry {
        // The copy taken from the handler, with its children list emptied.
        NotifierMenuItem item;  // its children are left out: they are entries too
        // Ids of the child entries, in menu order.
        std::vector<int> children;
    };

    void Notify(PanelState before) {
        // Fires only when the visible state differs from `before`, so callers must read Panel
        // before they change anything.
        if (Panel() != before && handlers.panelChanged) handlers.panelChanged();
    }

    void Emit(const char* path, const char* interfaceName, const char* signal,
              GVariant* parameters) {
        // A null destination broadcasts the signal. Floating parameters are consumed.
        g_dbus_connection_emit_signal(bus, nullptr, path, interfaceName, signal, parameters,
                                      nullptr);
    }

    // Registers the shown icon once both our name and the watcher are there.
    void Register() {
        const PanelState before = Panel();
        // Hidden: there is no name to register.
        if (!owner) return;
        registration = watcherKnown && !watcherPresent ? Registration::None : Registration::Pending;
        Notify(before);
        // The call goes out only when both the name and the watcher are there. Otherwise a later
        // NameAcquired or WatcherAppeared calls this again.
        if (!nameAcquired || !watcherPresent) return;
        g_dbus_connection_call(bus, kWatcherName, kWatcherPath, kWatcherName,
                               "RegisterStatusNotifierItem", g_variant_new("(s)", name.c_str()),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, kRegisterTimeoutMs, cancellable,
                               Registered, this);
    }

    static void Registered(GObject* source, GAsyncResult* result, gpointer data) {
        OwnedError error;
        OwnedVariant reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error.p));
        // On a cancel the object may already be destroyed, so `data` is not touched.
        if (error.p && g_error_matches(error.p, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        auto* self = static_cast<BusStatusNotifier*>(data);
        if (!self->owner) return;  // hidden meanwhile
        const PanelState before = self->Panel();
        // Any error other than the cancel, a timeout for example, leaves the item unregistered.
        self->registration = reply.p ? Registration::Done : Registration::None;
        self->Notify(before);
    }

    static void NameAcquired(GDBusConnection*, const char*, gpointer data) {
        auto* self = static_cast<BusStatusNotifier*>(data);
        // The name is ours only from here, so the watcher can be told of it.
        self->nameAcquired = true;
        self->Register();
    }

    // The name is taken (it never should be: it holds our process id) or the bus went.
    static void NameLost(GDBusConnection*, const char*, gpointer data) {
        auto* self = static_cast<BusStatusNotifier*>(data);
        const PanelState before = self->Panel();
        // Without the name the watcher's entry for it is gone too, so the registration falls back
        // to None.
        self->nameAcquired = false;
        self->registration = Registration::None;
        self->Notify(before);
    }

    static void WatcherAppeared(GDBusConnection*, const char*, const char*, gpointer data) {
        auto* self = static_cast<BusStatusNotifier*>(data);
        // Both flags are set together, since an appearance is also the first news of the watcher.
        self->watcherKnown = self->watcherPresent = true;
        // A new watcher (the panel restarted) knows nothing of us yet.
        self->Register();
    }

    static void WatcherVanished(GDBusConnection*, const char*, gpointer data) {
        auto* self = static_cast<BusStatusNotifier*>(data);
        const PanelState before = self->Panel();
        // Known but absent: Panel now reports None instead of Unknown.
        self->watcherKnown = true;
        self->watcherPresent = false;
        self->registration = Registration::None;
        self->Notify(before);
    }

    // --- the item ---------------------------------------------------------------------

    static GVariant* ItemProperty(GDBusConnection*, const char*, const char*, const char*,
                                  const char* property, GError** error, gpointer data) {
        auto* self = static_cast<BusStatusNotifier*>(data);
        const std::string name = property;
        // Picture properties come only as pixmaps, and the name properties are empty strings.
        // Unknown names get UnknownProperty.
        if (name == "Category") return g_variant_new_string("ApplicationStatus");
        if (name == "Id") return g_variant_new_string("kestrun");
        if (name == "Title") return g_variant_new_string(self->title.c_str());
        if (name == "Status") return g_variant_new_string("Active");
        if (name == "WindowId") return g_variant_new_int32(0);
        if (name == "IconPixmap") return Pixmaps(self->icons);
        if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return NoPixmaps();
        if (name == "ToolTip")
            return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), self->title.c_str(),
                                 self->text.c_str());
        if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
        if (name == "Menu") return g_variant_new_object_path(kMenuPath);
        if (name == "IconName" || name == "IconThemePath" || name == "OverlayIconName" ||
            name == "AttentionIconName" || name == "AttentionMovieName")
            return g_variant_new_string("");
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
        return nullptr;
    }

    static void ItemCall(GDBusConnection*, const char*, const char*, const char*,
                         const char* method, GVariant*, GDBusMethodInvocation* invocation,
                         gpointer data) {
        auto* self = static_cast<BusStatusNotifier*>(data);
        // The empty reply goes out before the handler runs, so the panel has its answer whatever
        // the handler does. SecondaryActivate and Scroll are answered and otherwise ignored.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        const std::string name = method;
        if (name == "Activate" && self->handlers.activate) self->handlers.activate();
        if (name == "ContextMenu" && self->handlers.contextMenu) self->handlers.contextMenu();
    }

    // --- the menu ---------------------------------------------------------------------

    // Reads the menu as it is now; true when it differs from what the panel was given
    // (a new revision then).
    bool ReadMenu() {
        // Entry 0 is the root. Revision 0 means no layout was handed out yet, so the first read
        // always counts as a change and becomes revision 1.
        std::vector<Entry> fresh(1);
        const std::vector<NotifierMenuItem> items =
            handlers.menu ? handlers.menu() : std::vector<NotifierMenuItem>{};
        AddEntries(fresh, 0, items);
        if (revision > 0 && Same(fresh, entries)) return false;
        entries = std::move(fresh);
        ++revision;
        return true;
    }

    static void AddEntries(std::vector<Entry>& list, int parent,
                           const std::vector<NotifierMenuItem>& items) {
        for (const NotifierMenuItem& item : items) {
            // Ids come in depth-first order. For items [A with child B, C], A is 1, B is 2 and C
            // is 3, the root's children are [1, 3] and A's are [2].
            const int id = int(list.size());
            list.push_back({item, {}});
            list.back().item.children.clear();
            // Indexes are used rather than references, because push_back may move the entries.
            list[parent].children.push_back(id);
            AddEntries(list, id, item.children);
        }
    }

    static bool Same(const std::vector<Entry>& a, const std::vector<Entry>& b) {
        // Entries are compared by position, so a different order or nesting counts as a change,
        // and so does any of the listed fields.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            const NotifierMenuItem &x = a[i].item, &y = b[i].item;
            if (a[i].children != b[i].children || x.command != y.command || x.label != y.label ||
                x.kind != y.kind || x.checked != y.checked || x.enabled != y.enabled)
                return false;
        }
        return true;
    }

    // Also accepts 0, the root.
    bool Valid(int id) const { return id >= 0 && size_t(id) < entries.size(); }

    // The properties of one entry, all of them or those named.
    GVariant* Properties(int id, GVariant* names) const {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        auto wanted = [names](const char* property) {
            // With no names, or an empty list, every property is wanted.
            if (!names || g_variant_n_children(names) == 0) return true;
            for (size_t i = 0; i < g_variant_n_children(names); ++i) {
                const char* name = nullptr;
                g_variant_get_child(names, i, "&s", &name);
                if (g_strcmp0(name, property) == 0) return true;
            }
            return false;
        };
        auto add = [&](const char* property, GVariant* value) {
            if (wanted(property))
                g_variant_builder_add(&builder, "{sv}", property, value);
            else
                g_variant_unref(g_variant_ref_sink(value));
        };
        const NotifierMenuItem& item = entries[id].item;
        // The root carries only children-display. A separator carries only its type. Other items
        // carry label and enabled, a toggle for check and radio items, and children-display when
        // they have children.
        if (id == 0) {
            add("children-display", g_variant_new_string("submenu"));
        } else if (item.kind == NotifierMenuItem::Kind::Separator) {
            add("type", g_variant_new_string("separator"));
        } else {
            add("label", g_variant_new_string(MenuLabel(item.label).c_str()));
            add("enabled", g_variant_new_boolean(item.enabled));
            if (item.kind != NotifierMenuItem::Kind::Normal) {
                add("toggle-type",
                    g_variant_new_string(item.kind == NotifierMenuItem::Kind::Check ? "checkmark"
                                                                                    : "radio"));
                add("toggle-state", g_variant_new_int32(item.checked ? 1 : 0));
            }
            if (!entries[id].children.empty())
                add("children-display", g_variant_new_string("submenu"));
        }
        return g_variant_builder_end(&builder);
    }

    GVariant* Layout(int id, int depth, GVariant* names) const {
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        // Each level counts depth down. 0 gives the item alone, 1 gives it with its children and
        // their empty lists, and -1 never reaches 0, so it gives the whole tree.
        if (depth != 0)
            for (int child : entries[id].children)
                g_variant_builder_add(&children, "v", Layout(child, depth - 1, names));
        return g_variant_new("(i@a{sv}@av)", id, Properties(id, names),
                             g_variant_builder_end(&children));
    }

    // A click on an item: the item's command, once the panel has its answer.
    void Clicked(int id) {
        // The root, unknown ids, separators and disabled items do nothing.
        if (id <= 0 || !Valid(id)) return;
        const NotifierMenuItem& item = entries[id].item;
        if (item.kind == NotifierMenuItem::Kind::Separator || !item.enabled) return;
        if (handlers.choose) handlers.choose(item.command);
    }

    static GVariant* MenuProperty(GDBusConnection*, const char*, const char*, const char*,
                                  const char* property, GError** error, gpointer data) {
        auto* self = static_cast<BusStatusNotifier*>(data);
        const std::string name = property;
        // The com.canonical.dbusmenu protocol version served here.
        if (name == "Version") return g_variant_new_uint32(3);
        if (name == "TextDirection") return g_variant_new_string(self->rightToLeft ? "rtl" : "ltr");
        if (name == "Status") return g_variant_new_string("normal");
        if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
        return nullptr;
    }

    static void MenuCall(GDBusConnection*, const char*, const char*, const char*,
                         const char* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<BusStatusNotifier*>(data);
        const std::string name = method;
        if (name == "GetLayout") {
            // The defaults only matter if the parameters fail to unpack: the root and no depth
            // limit.
            gint32 parent = 0, depth = -1;
            OwnedVariant names;
            g_variant_get(parameters, "(ii@as)", &parent, &depth, &names.p);
            // Read afresh: the mode may have changed since the panel last asked.
            self->ReadMenu();
            // Checked after the read, so the id refers to the menu as it is now.
            if (!self->Valid(parent)) return NoSuchItem(invocation, parent);
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(u@(ia{sv}av))", self->revision,
                                          self->Layout(parent, depth, names.p)));
        } else if (name == "GetGroupProperties") {
            OwnedVariant ids, names;
            g_variant_get(parameters, "(@ai@as)", &ids.p, &names.p);
            // Once a layout has been handed out, the menu is not re-read here, so the ids keep
            // matching that layout.
            if (self->revision == 0) self->ReadMenu();  // ids refer to the layout given
            GVariantBuilder builder;
            g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
            const size_t count = g_variant_n_children(ids.p);
            // An empty id list means every entry. Unknown ids are left out of the answer without
            // an error.
            for (size_t i = 0; i < (count ? count : self->entries.size()); ++i) {
                gint32 id = gint32(i);
                if (count) g_variant_get_child(ids.p, i, "i", &id);
                if (self->Valid(id))
                    g_variant_builder_add(&builder, "(i@a{sv})", id, self->Properties(id, names.p));
            }
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(a(ia{sv}))", &builder));
        } else if (name == "GetProperty") {
            gint32 id = 0;
            const char* property = nullptr;
            g_variant_get(parameters, "(i&s)", &id, &property);
            if (!self->Valid(id)) return NoSuchItem(invocation, id);
            // The property is passed as a one-name list, so Properties builds only that one.
            // ref_sink takes ownership of the floating results.
            OwnedVariant one(g_variant_ref_sink(g_variant_new_strv(&property, 1)));
            OwnedVariant all(g_variant_ref_sink(self->Properties(id, one.p)));
            // g_variant_lookup_value returns a new reference, released after the reply.
            GVariant* value = g_variant_lookup_value(all.p, property, nullptr);
            // A property the entry does not have, a label on a separator for example, gets
            // InvalidArgs.
            if (!value)
                return g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR,
                                                             G_DBUS_ERROR_INVALID_ARGS,
                                                             "No property %s", property);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
            g_variant_unref(value);
        } else if (name == "Event") {
            gint32 id = 0;
            const char* event = nullptr;
            // The data and the timestamp are skipped. Only "clicked" does anything, and only after
            // the reply is sent.
            g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
            const bool clicked = g_strcmp0(event, "clicked") == 0;
            g_dbus_method_invocation_return_value(invocation, nullptr);
            if (clicked) self->Clicked(id);
        } else if (name == "EventGroup") {
            OwnedVariant events;
            g_variant_get(parameters, "(@a(isvu))", &events.p);
            std::vector<int> clicked;
            GVariantBuilder errors;
            g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
            // Unknown ids go back in idErrors, and valid clicks run in order after the reply.
            for (size_t i = 0; i < g_variant_n_children(events.p); ++i) {
                gint32 id = 0;
                const char* event = nullptr;
                g_variant_get_child(events.p, i, "(i&svu)", &id, &event, nullptr, nullptr);
                if (!self->Valid(id))
                    g_variant_builder_add(&errors, "i", id);
                else if (g_strcmp0(event, "clicked") == 0)
                    clicked.push_back(id);
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
            for (int id : clicked) self->Clicked(id);
        } else if (name == "AboutToShow") {
            gint32 id = 0;
            g_variant_get(parameters, "(i)", &id);
            // Whatever the id, the whole menu is read again. The answer says whether the host must
            // fetch the layout anew.
            const bool changed = self->ReadMenu();
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", changed));
        } else if (name == "AboutToShowGroup") {
            const bool changed = self->ReadMenu();
            GVariantBuilder updates, errors;
            g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
            g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
            // One change covers the whole tree, so it is reported on the root, id 0.
            if (changed) g_variant_builder_add(&updates, "i", 0);
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(aiai)", &updates, &errors));
        } else {
            g_dbus_method_invocation_return_error(
                invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "No method %s", method);
        }
    }

    static void NoSuchItem(GDBusMethodInvocation* invocation, int id) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "No menu item %d", id);
    }

    // A reference of our own, released in the destructor.
    GDBusConnection* bus;
    Handlers handlers;
    const bool rightToLeft;
    GCancellable* cancellable;
    GDBusNodeInfo* itemInfo = nullptr;
    GDBusNodeInfo* menuInfo = nullptr;
    // Handles from GIO. owner is 0 while hidden.
    guint itemObject = 0, menuObject = 0, watch = 0, owner = 0;
    std::string name;
    // Counts Show calls within this object, so each shown item gets a new bus name.
    unsigned names = 0;
    bool nameAcquired = false;
    bool watcherKnown = false, watcherPresent = false;
    Registration registration = Registration::None;
    std::vector<wxImage> icons;
    std::string title = "Morvane Screen Capture", text;
    std::vector<Entry> entries;
    // 0 until the first ReadMenu, and raised by one for each changed menu.
    guint32 revision = 0;
};

}  // namespace

std::unique_ptr<StatusNotifier> CreateStatusNotifier(StatusNotifier::Handlers handlers,
                                                     bool rightToLeft) {
    wxString error;
    GDBusConnection* bus = SessionBus(error);
    // Without a session bus there is no notifier, and the reason is dropped. The bus reference
    // goes to the notifier.
    if (!bus) return nullptr;
    return std::make_unique<BusStatusNotifier>(bus, std::move(handlers), rightToLeft);
}

}  // namespace platform
