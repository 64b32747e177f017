// Hot-key codes and modifier bits as X key symbols and modifier masks.
#include "platform/HotKeySymbols.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace platform {

unsigned long HotKeyKeySym(int code) {
    if (code == 44) return XK_Print;
    if (code >= 112 && code <= 135) return XK_F1 + (code - 112);
    // Latin-1 key symbols equal the character codes; letters name their key by
    // the upper-case symbol, which the key's shifted level carries.
    if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff)) return code;
    return 0;
}

unsigned int HotKeyModifierMask(int modifiers) {
    unsigned int mask = 0;
    if (modifiers & 1) mask |= Mod1Mask;
    if (modifiers & 2) mask |= ControlMask;
    if (modifiers & 4) mask |= ShiftMask;
    if (modifiers & 8) mask |= Mod4Mask;
    return mask;
}

}  // namespace platform
