// Forgiving decimal reading of typed numbers.
#include "ui/LenientNumber.h"

#include <wx/crt.h>

#include <climits>

// For example, " -12ab" gives -12, and "" gives 0. While the digits are read, the magnitude is
// capped at INT_MAX + 1, so a long run of digits cannot overflow and the lowest int can still be
// reached. Positive results are then clamped to INT_MAX.
int LenientNumber(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && wxIsspace(text[i])) ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}
