// Names, roles, states and label relations of controls, through the toolkit's ATK objects.
#include <gtk/gtk.h>
#include <wx/control.h>
#include <wx/window.h>

#include <map>

#include "platform/Accessibility.h"

namespace platform {
namespace {

// The states the program sets on a control, kept on its ATK object.
struct ExtraStates {
    bool checkable = false;
    bool checked = false;
    bool expandable = false;
    bool expanded = false;
};

GQuark ExtraStatesQuark() {
    static const GQuark quark = g_quark_from_static_string("kestrun-extra-states");
    return quark;
}

GtkWidget* FirstFocusable(GtkWidget* widget) {
    if (gtk_widget_get_can_focus(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* child = children; child && !found; child = child->next)
        found = FirstFocusable(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
    return found;
}

// The widget that stands for the control: the toolkit wraps some controls (a slider
// with its value labels) in a box, which the keyboard never reaches.
GtkWidget* WidgetOf(wxWindow* control) {
    GtkWidget* widget = control ? static_cast<GtkWidget*>(control->GetHandle()) : nullptr;
    if (widget && GTK_IS_BOX(widget) && !gtk_widget_get_can_focus(widget)) {
        if (GtkWidget* inner = FirstFocusable(widget)) return inner;
    }
    return widget;
}

AtkObject* AccessibleOf(wxWindow* control) {
    GtkWidget* widget = WidgetOf(control);
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

AtkStateSet* RefStateSetWithExtras(AtkObject* object) {
    // The class this one was derived from at run time (see WithExtraStates) answers first.
    const GType parent = g_type_parent(G_TYPE_FROM_INSTANCE(object));
    auto* parentClass = static_cast<AtkObjectClass*>(g_type_class_peek(parent));
    AtkStateSet* set =
        parentClass->ref_state_set ? parentClass->ref_state_set(object) : atk_state_set_new();
    const auto* extras =
        static_cast<ExtraStates*>(g_object_get_qdata(G_OBJECT(object), ExtraStatesQuark()));
    if (!extras) return set;
    if (extras->checkable) {
        atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
        if (extras->checked) {
            atk_state_set_add_state(set, ATK_STATE_CHECKED);
            atk_state_set_add_state(set, ATK_STATE_PRESSED);
        }
    }
    if (extras->expandable) {
        atk_state_set_add_state(set, ATK_STATE_EXPANDABLE);
        if (extras->expanded) atk_state_set_add_state(set, ATK_STATE_EXPANDED);
    }
    return set;
}

void ExtraStatesClassInit(gpointer klass, gpointer) {
    ATK_OBJECT_CLASS(klass)->ref_state_set = RefStateSetWithExtras;
}

// A subclass of `parent` that adds the extra states, made once per accessible type.
GType ExtraStatesType(GType parent) {
    static std::map<GType, GType> made;
    auto found = made.find(parent);
    if (found != made.end()) return found->second;
    GTypeQuery query;
    g_type_query(parent, &query);
    GTypeInfo info{};
    info.class_size = static_cast<guint16>(query.class_size);
    info.class_init = ExtraStatesClassInit;
    info.instance_size = static_cast<guint16>(query.instance_size);
    const gchar* parentName = g_type_name(parent);
    gchar* name = g_strconcat("KestrunStates", parentName ? parentName : "Accessible", nullptr);
    const GType type = g_type_register_static(parent, name, &info, GTypeFlags(0));
    g_free(name);
    made[parent] = type;
    return type;
}

// The toolkit reports states only from its widget, so a widget that the toolkit
// knows as a plain button could never say it is checked. Its accessible object is
// moved to a subclass of its own type, which adds nothing to the object but reads
// the extra states on top of what the toolkit reports.
ExtraStates* WithExtraStates(AtkObject* object) {
    auto* extras =
        static_cast<ExtraStates*>(g_object_get_qdata(G_OBJECT(object), ExtraStatesQuark()));
    if (extras) return extras;
    const GType own = G_TYPE_FROM_INSTANCE(object);
    const GType derived = ExtraStatesType(own);
    if (derived != own) {
        auto* instance = reinterpret_cast<GTypeInstance*>(object);
        gpointer old = instance->g_class;
        instance->g_class = static_cast<GTypeClass*>(g_type_class_ref(derived));
        g_type_class_unref(old);
    }
    extras = new ExtraStates;
    g_object_set_qdata_full(G_OBJECT(object), ExtraStatesQuark(), extras,
                            [](gpointer data) { delete static_cast<ExtraStates*>(data); });
    return extras;
}

// The field a caption's mnemonic goes to, kept while the field lives.
struct CaptionField {
    GtkWidget* field = nullptr;
};

GQuark CaptionFieldQuark() {
    static const GQuark quark = g_quark_from_static_string("kestrun-caption-field");
    return quark;
}

void FreeCaptionField(gpointer data) {
    auto* target = static_cast<CaptionField*>(data);
    if (target->field)
        g_object_remove_weak_pointer(G_OBJECT(target->field),
                                     reinterpret_cast<gpointer*>(&target->field));
    delete target;
}

// The toolkit points a caption's mnemonic at the control made after it whenever it
// works out the keyboard order, wrong where that control is a picker (whose inner
// button is not reached that way): the caption's mnemonic, and the relations derived
// from it, go back to the field each time, the guessed control loses them.
void OnMnemonicWidgetChanged(GObject* object, GParamSpec*, gpointer) {
    auto* target = static_cast<CaptionField*>(g_object_get_qdata(object, CaptionFieldQuark()));
    GtkLabel* label = GTK_LABEL(object);
    GtkWidget* guessed = gtk_label_get_mnemonic_widget(label);
    if (!target || !target->field || guessed == target->field) return;
    if (guessed) {
        AtkObject* labelObject = gtk_widget_get_accessible(GTK_WIDGET(label));
        AtkObject* guessedObject = gtk_widget_get_accessible(guessed);
        atk_object_remove_relationship(guessedObject, ATK_RELATION_LABELLED_BY, labelObject);
        atk_object_remove_relationship(labelObject, ATK_RELATION_LABEL_FOR, guessedObject);
    }
    gtk_label_set_mnemonic_widget(label, target->field);
}

void KeepMnemonicOn(GtkLabel* label, GtkWidget* field) {
    if (!field || g_object_get_qdata(G_OBJECT(label), CaptionFieldQuark())) return;
    auto* target = new CaptionField{field};
    g_object_add_weak_pointer(G_OBJECT(field), reinterpret_cast<gpointer*>(&target->field));
    g_object_set_qdata_full(G_OBJECT(label), CaptionFieldQuark(), target, FreeCaptionField);
    g_signal_connect(label, "notify::mnemonic-widget", G_CALLBACK(OnMnemonicWidgetChanged),
                     nullptr);
    OnMnemonicWidgetChanged(G_OBJECT(label), nullptr, nullptr);
}

}  // namespace

void SetAccessibleName(wxWindow* control, const wxString& name) {
    if (AtkObject* object = AccessibleOf(control))
        atk_object_set_name(object, name.utf8_str().data());
}

void SetAccessibleRole(wxWindow* control, AccessibleRole role) {
    AtkObject* object = AccessibleOf(control);
    if (!object) return;
    switch (role) {
        case AccessibleRole::PushButton:
            atk_object_set_role(object, ATK_ROLE_PUSH_BUTTON);
            break;
        case AccessibleRole::ToggleButton:
            atk_object_set_role(object, ATK_ROLE_TOGGLE_BUTTON);
            WithExtraStates(object)->checkable = true;
            break;
    }
}

namespace {
// Makes a state known and sets it; true when screen readers should hear of the change.
bool UpdateState(bool& known, bool& value, bool now) {
    const bool changed = !known || value != now;
    known = true;
    value = now;
    return changed;
}
}  // namespace

void SetAccessibleChecked(wxWindow* control, bool checked) {
    AtkObject* object = AccessibleOf(control);
    if (!object) return;
    ExtraStates* extras = WithExtraStates(object);
    if (!UpdateState(extras->checkable, extras->checked, checked)) return;
    atk_object_notify_state_change(object, ATK_STATE_CHECKED, checked);
    atk_object_notify_state_change(object, ATK_STATE_PRESSED, checked);
}

void SetAccessibleExpanded(wxWindow* control, bool expanded) {
    AtkObject* object = AccessibleOf(control);
    if (!object) return;
    ExtraStates* extras = WithExtraStates(object);
    if (UpdateState(extras->expandable, extras->expanded, expanded))
        atk_object_notify_state_change(object, ATK_STATE_EXPANDED, expanded);
}

void SetAccessibleLabel(wxWindow* label, wxWindow* field) {
    AtkObject* labelObject = AccessibleOf(label);
    AtkObject* fieldObject = AccessibleOf(field);
    if (!labelObject || !fieldObject) return;
    if (GtkWidget* labelWidget = WidgetOf(label); GTK_IS_LABEL(labelWidget))
        KeepMnemonicOn(GTK_LABEL(labelWidget), WidgetOf(field));
    atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR, fieldObject);
    atk_object_add_relationship(fieldObject, ATK_RELATION_LABELLED_BY, labelObject);
    wxString name = wxControl::RemoveMnemonics(label->GetLabel());
    name.Trim();
    if (!name.empty()) atk_object_set_name(fieldObject, name.utf8_str().data());
}

void SetGroupCaption(wxWindow* box) {
    GtkWidget* frame = WidgetOf(box);
    if (!frame || !GTK_IS_FRAME(frame)) return;
    GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(frame));
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(frame));
    GtkWidget* first = child ? FirstFocusable(child) : nullptr;
    if (caption && GTK_IS_LABEL(caption) && first) KeepMnemonicOn(GTK_LABEL(caption), first);
}

}  // namespace platform
