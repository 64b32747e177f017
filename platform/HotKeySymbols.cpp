// Hot-key codes and modifier bits as X key symbols and modifier masks.
#include "platform/HotKeySymbols.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include "platform/HotKeyModifier.h"

namespace platform {

unsigned long HotKeyKeySym(int code) {
    if (code == 44) return XK_Print;
    if (code == 27) return XK_Escape;
    if (code >= 112 && code <= 135) return XK_F1 + (code - 112);
    // The codes are virtual-key codes: the space bar, digits and letters are their
    // (upper-case) characters, whose Latin-1 key symbols have the same values. Other
    // values (lower-case letters among them) name keys we do not offer.
    if (code == 0x20 || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
    return 0;
}

unsigned int HotKeyModifierMask(int modifiers) {
    unsigned int mask = 0;
    if (modifiers & HotKeyModifier::Alt) mask |= Mod1Mask;
    if (modifiers & HotKeyModifier::Ctrl) mask |= ControlMask;
    if (modifiers & HotKeyModifier::Shift) mask |= ShiftMask;
    if (modifiers & HotKeyModifier::Super) mask |= Mod4Mask;
    return mask;
}

}  // namespace platform
