/* Shows a desktop-like picture as the root window's background, the same on every run:
 *   desktop_background
 * The picture fills the screen: a title bar, a side panel with a file list, a page of
 * anti-aliased text in a proportional font, a column of program text in a monospaced
 * font, and a photo-like area of smooth shapes, gradients and sensor noise. Words and
 * noise come from a fixed seed, so each screen size always gets the same picture. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint32_t seed = 20261216u;

static uint32_t Next(void) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

/* Roughly normal noise: the sum of four uniform numbers. */
static double Noise(double spread) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += (Next() & 0xffff) / 65535.0;
    return (sum - 2.0) * spread;
}

static const char* const words[] = {
    "the",     "capture", "screen",    "window", "of",      "and",    "picture", "to",
    "region",  "a",       "settings",  "file",   "with",    "folder", "in",      "is",
    "display", "pointer", "for",       "when",   "size",    "colour", "saved",   "name",
    "each",    "from",    "scrolling", "page",   "menu",    "select", "on",      "text",
    "monitor", "program", "clipboard", "format", "options", "frame",  "border",  "tray",
};
static const int wordCount = sizeof words / sizeof words[0];

static const char* const code[] = {
    "for (int y = 0; y < height; ++y) {",
    "    const uint8_t* row = pixels + y * stride;",
    "    if (!Matches(row, previous, width)) break;",
    "}",
    "static int Compare(const void* a, const void* b) {",
    "    return *(const int*)a - *(const int*)b;",
    "}",
    "// Keeps the newest entries first.",
    "qsort(entries, count, sizeof *entries, Compare);",
    "printf(\"%d entries, %zu bytes\\n\", count, total);",
};
static const int codeCount = sizeof code / sizeof code[0];

static double Clamp(double v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

static void Photo(cairo_surface_t* surface, int x0, int y0, int w, int h) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = (uint32_t*)(data + (size_t)(y0 + y) * stride) + x0;
        for (int x = 0; x < w; ++x) {
            const double u = (double)x / w, v = (double)y / h;
            /* Sky above a hill line, a sun, and textured ground. */
            const double hill = 0.55 + 0.08 * sin(u * 7.0) + 0.03 * sin(u * 23.0);
            double r, g, b;
            if (v < hill) {
                r = 110 + 90 * v, g = 160 + 60 * v, b = 235 - 30 * v;
                const double dx = u - 0.72, dy = v - 0.2, d = sqrt(dx * dx + dy * dy);
                if (d < 0.12) {
                    const double k = 1 - d / 0.12;
                    r += (255 - r) * k, g += (240 - g) * k, b += (190 - b) * k;
                }
            } else {
                const double t = sin(u * 61.0 + v * 17.0) * cos(v * 43.0 - u * 11.0);
                r = 70 + 40 * t + 30 * v, g = 110 + 50 * t - 20 * v, b = 40 + 20 * t;
            }
            const double n = Noise(9.0);
            row[x] = ((uint32_t)Clamp(r + n) << 16) | ((uint32_t)Clamp(g + n) << 8) |
                     (uint32_t)Clamp(b + n);
        }
    }
    cairo_surface_mark_dirty(surface);
}

static void Draw(cairo_surface_t* surface, int width, int height) {
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* fonts = cairo_font_options_create();
    cairo_font_options_set_antialias(fonts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fonts, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, fonts);

    /* Page background, title bar and side panel. */
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.19, 0.22, 0.28);
    cairo_rectangle(cr, 0, 0, width, 32);
    cairo_fill(cr);
    const int panel = width / 7;
    cairo_set_source_rgb(cr, 0.925, 0.933, 0.949);
    cairo_rectangle(cr, 0, 32, panel, height - 32);
    cairo_fill(cr);

    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_move_to(cr, 12, 22);
    cairo_show_text(cr, "Notes - capture settings and saved pictures");

    /* File list in the side panel. */
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    for (int y = 58, i = 0; y < height - 10; y += 22, ++i) {
        char name[64];
        snprintf(name, sizeof name, "%s-%s-%02d.png", words[Next() % wordCount],
                 words[Next() % wordCount], i % 100);
        cairo_set_source_rgb(cr, 0.2, 0.24, 0.3);
        cairo_move_to(cr, 14, y);
        cairo_show_text(cr, name);
    }

    /* The photo in the lower right, program text beside it, prose above both. */
    const int photoX = width / 2, photoY = height / 2;
    Photo(surface, photoX, photoY, width - photoX - 40, height - photoY - 40);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    for (int y = 56; y < height - 20; y += 19) {
        const int below = y + 6 > photoY;
        if (below) {
            cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 13);
            cairo_move_to(cr, panel + 24, y);
            cairo_show_text(cr, code[(y / 19) % codeCount]);
            continue;
        }
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 14);
        double x = panel + 24;
        const double end = width - 40 - (Next() % 120);
        while (1) {
            const char* word = words[Next() % wordCount];
            cairo_text_extents_t extents;
            cairo_text_extents(cr, word, &extents);
            if (x + extents.x_advance > end) break;
            cairo_move_to(cr, x, y);
            cairo_show_text(cr, word);
            x += extents.x_advance + 5;
        }
    }
    cairo_font_options_destroy(fonts);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "desktop_background: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (depth != 24) {
        fprintf(stderr, "desktop_background: needs a 24-bit screen, not %d\n", depth);
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    Draw(surface, width, height);

    XImage* image = XCreateImage(display, DefaultVisual(display, screen), depth, ZPixmap, 0,
                                 (char*)cairo_image_surface_get_data(surface), width, height, 32,
                                 cairo_image_surface_get_stride(surface));
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, depth);
    const GC gc = XCreateGC(display, pixmap, 0, NULL);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    /* The window keeps its background after the pixmap's id is freed. */
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    image->data = NULL;
    XDestroyImage(image);
    cairo_surface_destroy(surface);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
