// Forgiving reading of typed numbers in the main dialog's text boxes.
#include <gtest/gtest.h>

#include <climits>

#include "ui/LenientNumber.h"

// Leading blanks and one sign are skipped, reading stops at the first non-digit, no digits gives
// 0, and values beyond int's range are clamped to INT_MAX or INT_MIN.
TEST(LenientNumber, ReadsLeadingDecimalNumber) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"250", 250},
        {"", 0},
        {"abc", 0},
        {"  42", 42},
        {"\t-17", -17},
        {"+8", 8},
        {"12px", 12},
        {"3.9", 3},
        {"-", 0},
        {"- 5", 0},
        {"007", 7},
        {"1e3", 1},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    // Quoting the text makes empty and blank-led inputs visible in a failure message.
    for (const auto& c : cases) EXPECT_EQ(LenientNumber(c.text), c.value) << '"' << c.text << '"';
}
