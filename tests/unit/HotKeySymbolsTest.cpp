// Hot-key codes of the settings as X key symbols and modifier masks.
#include <gtest/gtest.h>

#include "platform/HotKeySymbols.h"

// Key symbol values as the X protocol defines them.
TEST(HotKeySymbols, CodesNameTheirKeys) {
    const struct {
        int code;
        unsigned long keysym;
    } cases[] = {
        {44, 0xff61},   // Print
        {112, 0xffbe},  // F1
        {116, 0xffc2},  // F5
        {123, 0xffc9},  // F12
        {65, 0x41},     // A
        {90, 0x5a},     // Z
        {55, 0x37},     // 7
        {0, 0},         // no key
        {111, 0},       // "F0"
        {97, 0},        // a lower-case letter is no key code
        {32, 0x20},     // space
        {-3, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::HotKeyKeySym(c.code), c.keysym) << c.code;
}

TEST(HotKeySymbols, ModifierBitsBecomeMasks) {
    EXPECT_EQ(platform::HotKeyModifierMask(0), 0u);
    EXPECT_EQ(platform::HotKeyModifierMask(1), 1u << 3);  // Alt: Mod1
    EXPECT_EQ(platform::HotKeyModifierMask(2), 1u << 2);  // Ctrl: Control
    EXPECT_EQ(platform::HotKeyModifierMask(4), 1u << 0);  // Shift
    EXPECT_EQ(platform::HotKeyModifierMask(3), (1u << 3) | (1u << 2));
}
