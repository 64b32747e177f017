/* Scroll hook library: from the redrawn areas of a window, the rectangle to grab next. */
#include "CapMSG.h"

#include <stdint.h>
#include <string.h>

#define CAP_EXPORT __attribute__((visibility("default")))

/* Bounded state, whatever the window does: a fixed number of areas and strips. How
 * long a capture may go on, and whether a window ever comes to rest, the program
 * decides from its grabs: it waits for the content to rest, not for a fixed time, so
 * the last redraw always lies just before the rectangle is asked for. */
enum {
    MAX_AREAS = 64,
    MAX_STRIPS = 8,
};

typedef struct Area {
    int32_t left, top, right, bottom;
} Area;

static struct {
    intptr_t window;
    int watching;
    Area areas[MAX_AREAS];
    int count;
    int32_t clientWidth, clientHeight;
    /* Narrow, tall areas redrawn on their own: scroll bars and their indicators. Kept
     * for the whole capture, because a scroll bar may redraw alone only now and then. */
    Area strips[MAX_STRIPS];
    int stripCount;
    int32_t pages;
} state;

/* Touching areas belong together: a text view redrawn line by line is one area. */
static int Touches(const Area* a, const Area* b) {
    return a->left <= b->right && b->left <= a->right && a->top <= b->bottom && b->top <= a->bottom;
}

static void Join(Area* into, const Area* other) {
    if (other->left < into->left) into->left = other->left;
    if (other->top < into->top) into->top = other->top;
    if (other->right > into->right) into->right = other->right;
    if (other->bottom > into->bottom) into->bottom = other->bottom;
}

static int64_t Distance(const Area* a, const Area* b) {
    int64_t dx = (int64_t)a->left + a->right - b->left - b->right;
    int64_t dy = (int64_t)a->top + a->bottom - b->top - b->bottom;
    return dx * dx + dy * dy;
}

static void AddArea(Area area) {
    int merged = 1;
    while (merged) {
        merged = 0;
        for (int i = 0; i < state.count; ++i) {
            if (!Touches(&state.areas[i], &area)) continue;
            Join(&area, &state.areas[i]);
            state.areas[i] = state.areas[--state.count];
            merged = 1;
            break;
        }
    }
    if (state.count == MAX_AREAS) {
        int nearest = 0;
        for (int i = 1; i < state.count; ++i)
            if (Distance(&state.areas[i], &area) < Distance(&state.areas[nearest], &area))
                nearest = i;
        Join(&state.areas[nearest], &area);
        return;
    }
    state.areas[state.count++] = area;
}

/* The scrolled content spans a good part of the window; a caret, a clock or a small
 * animation does not, and must neither narrow the page nor keep the capture going. */
static int Significant(const Area* a) {
    int32_t minWidth = state.clientWidth / 4, minHeight = state.clientHeight / 8;
    if (minWidth < 16) minWidth = 16;
    if (minHeight < 16) minHeight = 16;
    return a->right - a->left >= minWidth && a->bottom - a->top >= minHeight;
}

/* A strip is a separate widget beside the content when it is narrow and at least half
 * as tall as the window; a caret or a clock is not. */
static void NoteStrip(const Area* a) {
    int32_t maxWidth = state.clientWidth / 10;
    if (maxWidth < 24) maxWidth = 24;
    if (a->right - a->left > maxWidth || (int64_t)(a->bottom - a->top) * 2 < state.clientHeight)
        return;
    for (int i = 0; i < state.stripCount; ++i)
        if (state.strips[i].left == a->left && state.strips[i].right == a->right) return;
    if (state.stripCount < MAX_STRIPS) state.strips[state.stripCount++] = *a;
}

/* The content changes with every page, but a scroll bar at its right edge changes
 * differently (its thumb moves), and rows with it never match between pages: leave it
 * out. A strip at the left edge stays: a gutter of line numbers is redrawn on its own
 * too, and it scrolls with the content. */
static void CutStrips(Area* next) {
    const int32_t height = next->bottom - next->top;
    for (int i = 0; i < state.stripCount; ++i) {
        const Area* strip = &state.strips[i];
        const int32_t covered = (strip->bottom < next->bottom ? strip->bottom : next->bottom) -
                                (strip->top > next->top ? strip->top : next->top);
        if ((int64_t)covered * 4 < (int64_t)height * 3) continue;
        /* Only ever narrower: a strip apart from the redrawn area leaves it as it is. */
        if (strip->right >= next->right && strip->left < next->right &&
            strip->left > next->left + (next->right - next->left) / 2)
            next->right = strip->left;
    }
}

CAP_EXPORT intptr_t cap04(intptr_t code, intptr_t wParam, intptr_t lParam) {
    const CapMessage* message = (const CapMessage*)lParam;
    if (code < 0 || !message || !state.watching || message->message != CAP_MSG_DAMAGE) return 0;
    state.clientWidth = message->clientWidth;
    state.clientHeight = message->clientHeight;
    Area area = {message->left, message->top, message->right, message->bottom};
    if (area.left < 0) area.left = 0;
    if (area.top < 0) area.top = 0;
    if (area.right > message->clientWidth) area.right = message->clientWidth;
    if (area.bottom > message->clientHeight) area.bottom = message->clientHeight;
    if (area.left >= area.right || area.top >= area.bottom) return 0;
    NoteStrip(&area);
    AddArea(area);
    return 0;
}

CAP_EXPORT intptr_t cap01(intptr_t code, intptr_t wParam, intptr_t lParam) {
    memset(&state, 0, sizeof state);
    state.window = lParam;
    return 0;
}

CAP_EXPORT intptr_t cap02(intptr_t code, intptr_t wParam, intptr_t lParam) {
    state.count = 0;
    state.watching = 1;
    return 0;
}

CAP_EXPORT intptr_t cap05(intptr_t code, intptr_t wParam, intptr_t lParam) {
    if (state.pages < INT32_MAX) ++state.pages;
    if (lParam) *(int32_t*)lParam = state.pages;
    return 0;
}

CAP_EXPORT intptr_t cap03(intptr_t code, intptr_t wParam, intptr_t lParam) {
    int32_t* rect = (int32_t*)lParam;
    if (!rect) return 0;
    state.watching = 0;
    rect[0] = rect[1] = rect[2] = rect[3] = 0;

    int found = 0;
    Area next = {0, 0, 0, 0};
    for (int i = 0; i < state.count; ++i) {
        if (!Significant(&state.areas[i])) continue;
        if (found)
            Join(&next, &state.areas[i]);
        else
            next = state.areas[i];
        found = 1;
    }
    state.count = 0;
    if (!found) return 0; /* nothing moved: the content has reached its end */

    CutStrips(&next);
    if (next.left >= next.right) return 0;
    rect[0] = next.left;
    rect[1] = next.top;
    rect[2] = next.right;
    rect[3] = next.bottom;
    return 0;
}
