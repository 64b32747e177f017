// Modifier bits of a hot key, as the settings store them and the platform grabs them.
#pragma once

namespace HotKeyModifier {
enum Value : int { Alt = 1, Ctrl = 2, Shift = 4, Super = 8 };
}
