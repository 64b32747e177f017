// How hot-key codes and modifier bits map onto X key symbols and modifier masks.
#pragma once

namespace platform {

// The X key symbol for a hot-key code (44 the print-screen key, 27 Escape, 112..135 the
// function keys F1..F24, a digit's, upper-case letter's or the space's character
// code that key); 0 when the code names no key.
unsigned long HotKeyKeySym(int code);

// The X modifier mask for HotKeyModifier bits.
unsigned int HotKeyModifierMask(int modifiers);

}  // namespace platform
