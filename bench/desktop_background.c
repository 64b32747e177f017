/* Shows a desktop-like picture as the root window's background, the same on every run:
 *   desktop_background [KIND]          on the root window of the display
 *   desktop_background KIND FILE WxH   into a PNG file of that size instead
 * KIND is one of:
 *   notes    (the default) a title bar, a side panel with a file list, a page of
 *            anti-aliased text in a proportional font, a column of program text in a
 *            monospaced font, and a photo-like area of smooth shapes, gradients and noise
 *   editor   a dark code editor: coloured program text, line numbers, a file tree, a
 *            minimap, a terminal panel and a status bar
 *   photo    a landscape photo over the whole screen: sky, clouds, hills, foliage and
 *            sensor noise
 *   windows  a flat desktop: a gradient wallpaper, a panel, and a few windows with
 *            shadows (a file manager, a terminal, a dialog), text with coloured fringes
 * Words and noise come from a fixed seed, so each kind and screen size always gets the
 * same picture. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Shared state of the xorshift generator. Each call to Next advances it, so every picture depends
   on the exact order of draws made by the drawing functions, and a run of the same kind at the
   same size replays the same sequence. A xorshift state of zero would stay zero forever, so the
   start must be nonzero. */
static uint32_t seed = 20261216u;

/* Xorshift with shifts 13, 17 and 5. It returns the new state itself, so callers take it modulo a
   table size to pick an entry. */
static uint32_t Next(void) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

/* Roughly normal noise: the sum of four uniform numbers. */
static double Noise(double spread) {
    /* Each term is the low 16 bits scaled to 0..1. Four of them sum to 0..4 with a mean of 2,
       which the next line centres on zero. For example, spread 9 gives values from -18 to 18, most
       of them near 0. */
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
/* Derived from the array, so adding a word needs no other change. Every `Next() % wordCount` picks
   from the whole list. */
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
/* Derived from the array, like wordCount. DrawNotes picks lines by position modulo this count, not
   by a random draw. */
static const int codeCount = sizeof code / sizeof code[0];

static double Clamp(double v) {
    /* Keeps a channel inside 0..255 before the cast to uint32_t. Converting a negative double to
       an unsigned type is undefined in C, and values above 255 would spill into the next channel. */
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

/* Writes pixels straight into the image surface, with no bounds check: the rectangle x0..x0+w by
   y0..y0+h must lie inside it. The flush before and the mark_dirty after are what cairo requires
   around direct access to the buffer. In RGB24 each pixel is one 32-bit word with red in bits
   16-23, green in 8-15, blue in 0-7 and the top byte unused. */
static void Photo(cairo_surface_t* surface, int x0, int y0, int w, int h) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        /* Rows are `stride` bytes apart and can be wider than the picture. The size_t cast keeps
           the byte offset of far rows from overflowing an int. */
        uint32_t* row = (uint32_t*)(data + (size_t)(y0 + y) * stride) + x0;
        for (int x = 0; x < w; ++x) {
            /* u and v run from 0 to 1 across the photo area, not the whole screen, so the scene
               scales with the area's size. */
            const double u = (double)x / w, v = (double)y / h;
            /* Sky above a hill line, a sun, and textured ground. */
            const double hill = 0.55 + 0.08 * sin(u * 7.0) + 0.03 * sin(u * 23.0);
            double r, g, b;
            /* Sky: it gets lighter in red and green and slightly less blue toward the hill line. */
            if (v < hill) {
                r = 110 + 90 * v, g = 160 + 60 * v, b = 235 - 30 * v;
                /* The sun is centred at (0.72, 0.2) in area units with radius 0.12. k falls from 1
                   at the centre to 0 at the rim, so d = 0.06 blends each channel halfway toward
                   (255, 240, 190). */
                const double dx = u - 0.72, dy = v - 0.2, d = sqrt(dx * dx + dy * dy);
                if (d < 0.12) {
                    const double k = 1 - d / 0.12;
                    r += (255 - r) * k, g += (240 - g) * k, b += (190 - b) * k;
                }
            } else {
                /* A product of two sine waves gives t in -1..1, a crossed ripple that stands in
                   for ground texture. */
                const double t = sin(u * 61.0 + v * 17.0) * cos(v * 43.0 - u * 11.0);
                r = 70 + 40 * t + 30 * v, g = 110 + 50 * t - 20 * v, b = 40 + 20 * t;
            }
            /* One noise value goes to all three channels, so the grain changes brightness without
               tinting. */
            const double n = Noise(9.0);
            row[x] = ((uint32_t)Clamp(r + n) << 16) | ((uint32_t)Clamp(g + n) << 8) |
                     (uint32_t)Clamp(b + n);
        }
    }
    cairo_surface_mark_dirty(surface);
}

static void DrawNotes(cairo_surface_t* surface, int width, int height) {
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
    /* The side panel is a seventh of the width, for example 274 px on a 1920-wide screen. The
       prose and program text start 24 px right of it. */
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
    /* File names are 22 px apart from y = 58 until 10 px above the bottom. Each uses two random
       words and the row index modulo 100, so row 3 ends in "-03.png". */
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
    /* The photo runs from the screen's centre to 40 px short of the right and bottom edges. On
       1920x1080 it is placed at (960, 540) and is 920x500. It is drawn before the text so that
       lines drawn later land on top of it. */
    Photo(surface, photoX, photoY, width - photoX - 40, height - photoY - 40);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    for (int y = 56; y < height - 20; y += 19) {
        /* A line whose baseline plus 6 px passes photoY switches to program text. On a 1080-high
           screen, y = 531 still gets prose (537 is not above 540), and the first code line is at y
           = 550. */
        const int below = y + 6 > photoY;
        if (below) {
            cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 13);
            cairo_move_to(cr, panel + 24, y);
            /* The code line is chosen from y alone, so this branch draws no random numbers. */
            cairo_show_text(cr, code[(y / 19) % codeCount]);
            continue;
        }
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 14);
        double x = panel + 24;
        /* A ragged right margin 40 to 159 px from the edge. Words are placed with a 5 px gap while
           the next one fits. The word that does not fit has still used a draw. */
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

/* Smooth value noise on a lattice of `cell` pixels, -1 to 1, from a fixed hash. */
static double Lattice(int x, int y, int octave) {
    /* A fixed integer hash of the lattice point and octave. It does not touch `seed`, so noise
       fields do not shift the word sequence. The low 16 bits map 0 to -1 and 65535 to 1. */
    uint32_t h =
        (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)octave * 982451653u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 32767.5 - 1.0;
}

static double ValueNoise(double x, double y, int octave) {
    /* floor, not a cast, so negative coordinates fall into the cell below instead of rounding
       toward zero. */
    const int ix = (int)floor(x), iy = (int)floor(y);
    double fx = x - ix, fy = y - iy;
    /* Smoothstep fx²(3−2fx) has zero slope at 0 and 1, so neighbouring cells join without creases.
       For example, fx = 0.25 becomes 0.15625 and 0.5 stays 0.5. */
    fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
    /* Bilinear blend of the four corner values: first along x on the top and bottom edges, then
       along y. */
    const double top = Lattice(ix, iy, octave) * (1 - fx) + Lattice(ix + 1, iy, octave) * fx;
    const double bottom =
        Lattice(ix, iy + 1, octave) * (1 - fx) + Lattice(ix + 1, iy + 1, octave) * fx;
    return top * (1 - fy) + bottom * fy;
}

/* Octaves of value noise from a feature size of `cell` pixels down to 2 pixels. */
static double Fractal(double x, double y, double cell) {
    double sum = 0, weight = 1, total = 0;
    /* At most 8 octaves, halving the cell and multiplying the weight by 0.55 each time, while the
       cell is at least 2 px. A cell of 400 gives 400, 200 and so on down to 3.125, which is 8
       octaves. A cell of 9 gives 9, 4.5 and 2.25, only 3. Each octave passes its index so its
       lattice differs. */
    for (int octave = 0; cell >= 2 && octave < 8; ++octave, cell /= 2, weight *= 0.55) {
        sum += weight * ValueNoise(x / cell, y / cell, octave);
        total += weight;
    }
    /* Dividing by the summed weights keeps the result in -1..1. A starting cell under 2 px runs no
       octave, and the result is 0 instead of a division by zero. */
    return total ? sum / total : 0;
}

/* A landscape over the whole area: a sky with clouds and a sun, two lines of hills,
 * foliage in the foreground, lit from the upper right, with sensor noise. Feature
 * sizes follow the screen, as a photo scaled to the screen would. */
static void LandscapePhoto(cairo_surface_t* surface, int width, int height) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    /* Feature sizes are set for a 1080-high screen. A 2160-high screen doubles every cell, and a
       small screen can push the finest cells under 2 px so they drop out. */
    const double scale = height / 1080.0;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = (uint32_t*)(data + (size_t)y * stride);
        const double v = (double)y / height;
        for (int x = 0; x < width; ++x) {
            const double u = (double)x / width;
            /* Both hill lines depend on x only, with y held at 0 and 7777 to read different rows
               of noise. So they are horizon curves: the far one near 0.48 ± 0.06 and the near one
               near 0.62 ± 0.1. */
            const double far = 0.48 + 0.06 * Fractal(x, 0, 400 * scale);
            const double near = 0.62 + 0.1 * Fractal(x, 7777, 300 * scale);
            double r, g, b;
            if (v < far) {
                r = 95 + 120 * v, g = 150 + 80 * v, b = 230 - 10 * v;
                /* Scaling y by 2.2 shrinks features vertically, so clouds come out flat and wide. */
                const double cloud = Fractal(x, y * 2.2, 260 * scale);
                if (cloud > 0.05) {
                    /* Below 0.05 the sky is clear, from 0.05 to 0.35 cover ramps linearly, and
                       above that it is full. A cloud value of 0.2 gives k = 0.5. */
                    const double k = cloud > 0.35 ? 1 : (cloud - 0.05) / 0.3;
                    r += (245 - r) * k, g += (246 - g) * k, b += (250 - b) * k;
                }
                /* dy is scaled by height/width so that distance is measured in units of the width
                   on both axes, and the sun comes out round in pixels. */
                const double dx = u - 0.78, dy = (v - 0.14) * height / width,
                             d = sqrt(dx * dx + dy * dy);
                if (d < 0.08) {
                    /* Squaring the falloff concentrates the glow toward the centre and softens the
                       rim. */
                    const double k = (1 - d / 0.08) * (1 - d / 0.08);
                    r += (255 - r) * k, g += (248 - g) * k, b += (215 - b) * k;
                }
            } else if (v < near) {
                const double t = Fractal(x + 3000, y, 120 * scale);
                /* Haze is 1 at the far line and 0.5 at the near line. The 1e-9 keeps the division
                   finite when the two lines meet. */
                const double haze = 1 - (v - far) / (near - far + 1e-9) * 0.5;
                r = 80 + 30 * t + 50 * haze, g = 105 + 35 * t + 40 * haze,
                b = 120 + 20 * t + 50 * haze;
            } else {
                const double leaves = Fractal(x, y, 90 * scale),
                             fine = Fractal(x + 500, y, 9 * scale);
                /* Light varies around 0.75 with the coarse and fine leaf noise, so the foliage has
                   both large patches and grain. */
                const double light = 0.75 + 0.5 * leaves + 0.35 * fine;
                r = (45 + 40 * v) * light, g = (85 + 30 * v) * light, b = (30 + 10 * v) * light;
            }
            const double n = Noise(5.0);
            /* Slightly different noise weights per channel add a faint colour speckle instead of
               pure grey grain. */
            row[x] = ((uint32_t)Clamp(r + n) << 16) | ((uint32_t)Clamp(g + n * 0.9) << 8) |
                     (uint32_t)Clamp(b + n * 1.1);
        }
    }
    cairo_surface_mark_dirty(surface);
}

static void SetColour(cairo_t* cr, uint32_t rgb) {
    /* Takes 0xRRGGBB and gives cairo components in 0..1. A value above 0xffffff would make the red
       term exceed 1. */
    cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                         (rgb & 0xff) / 255.0);
}

static void Box(cairo_t* cr, uint32_t rgb, double x, double y, double w, double h) {
    SetColour(cr, rgb);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

static void Text(cairo_t* cr, uint32_t rgb, double x, double y, const char* text) {
    SetColour(cr, rgb);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

static void UseFont(cairo_t* cr, const char* face, double size, int bold) {
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

/* Returns a context with the given antialiasing, RGB subpixel order and slight hinting. The caller
   destroys the context. */
static cairo_t* Begin(cairo_surface_t* surface, cairo_antialias_t antialias) {
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* fonts = cairo_font_options_create();
    cairo_font_options_set_antialias(fonts, antialias);
    cairo_font_options_set_subpixel_order(fonts, CAIRO_SUBPIXEL_ORDER_RGB);
    cairo_font_options_set_hint_style(fonts, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, fonts);
    cairo_font_options_destroy(fonts);
    return cr;
}

/* Program text as an editor colours it: a word at a time from a small grammar. */
static const char* const keywords[] = {"const", "auto",  "return", "if",        "for",    "static",
                                       "void",  "while", "else",   "namespace", "struct", "bool"};
static const char* const types[] = {"wxImage",          "size_t", "uint8_t",  "Picture",
                                    "std::vector<int>", "wxRect", "Display*", "double"};
static const char* const names[] = {"width", "height", "rows",  "picture", "stride", "offset",
                                    "level", "pieces", "count", "area",    "source", "target"};
static const char* const calls[] = {"Compress(", "GetData(", "std::min(", "Filter(",
                                    "Write(",    "memcpy(",  "Grab(",     "Join("};

/* Draws one line of program text at x, y, indented by depth × 4 columns of width `advance`. Kind
   0, one line in nine, is a green comment. The other kinds show a slice of a fixed statement
   pattern. */
static void CodeLine(cairo_t* cr, double x, double y, double advance, int depth) {
    char indent[64];
    snprintf(indent, sizeof indent, "%*s", depth * 4, "");
    /* Indentation is done by moving x by four character widths per level of depth. */
    x += advance * depth * 4;
    const int kind = Next() % 9;
    if (kind == 0) {
        /* A comment holds 3 to 10 words. The longest word is 9 letters, so at most 3 + 10 × 10 =
           103 characters fit in the 160-byte buffer. */
        char comment[160] = "// ";
        for (int i = 0, n = 3 + Next() % 8; i < n; ++i) {
            strcat(comment, words[Next() % wordCount]);
            strcat(comment, " ");
        }
        Text(cr, 0x6a9955, x, y, comment);
        return;
    }
    const struct {
        uint32_t colour;
        const char* text;
    } parts[] = {
        {0x569cd6, keywords[Next() % 12]},
        {0x4ec9b0, types[Next() % 8]},
        {0x9cdcfe, names[Next() % 12]},
        {0xd4d4d4, " = "},
        {0xdcdcaa, calls[Next() % 8]},
        {0x9cdcfe, names[Next() % 12]},
        {0xd4d4d4, ", "},
        {kind < 4 ? 0xb5cea8 : 0xce9178, kind < 4 ? "42" : "\"%d rows\""},
        {0xd4d4d4, ");"},
    };
    /* kind % 3 picks where the statement starts, and kind % 4 == 3 drops the last three parts.
       Kind 5 runs from the name to ");". Kind 7 runs from the type to the second name. Kinds 1 to
       3 end in the number 42, kinds 4 to 8 in a string. */
    const int first = kind % 3, last = 9 - (kind % 4 == 3 ? 3 : 0);
    for (int i = first; i < last; ++i) {
        Text(cr, parts[i].colour, x, y, parts[i].text);
        /* Characters times the monospaced advance. Only the keyword, type and name get one extra
           column as a separating space, so "const" moves x by 6 advances. */
        x += advance * (strlen(parts[i].text) + (i < 3 && i >= first ? 1 : 0));
    }
}

static void DrawEditor(cairo_surface_t* surface, int width, int height) {
    cairo_t* cr = Begin(surface, CAIRO_ANTIALIAS_GRAY);
    /* Layout in pixels: activity bar 48, file tree a seventh of the width, status bar 22, tab row
       35, terminal a quarter of the height, minimap 90. */
    const int activity = 48, tree = width / 7, status = 22, tabs = 35;
    const int terminal = height / 4, minimap = 90;
    Box(cr, 0x1e1e1e, 0, 0, width, height);
    Box(cr, 0x333333, 0, 0, activity, height);
    /* Six icon squares 48 px apart. The first is white, as the active one. */
    for (int i = 0; i < 6; ++i) Box(cr, i ? 0x858585 : 0xffffff, 14, 18 + 48 * i, 20, 20);
    Box(cr, 0x252526, activity, 0, tree, height);
    UseFont(cr, "DejaVu Sans", 13, 0);
    /* Tree entries are 22 px apart and indented by 12 px per level of a random depth 0..2. Entries
       0, 3, 6 and so on end in ".h" with a purple mark, the others in ".cpp". Entry 7 gets the
       selection bar. */
    for (int y = 50, i = 0; y < height - status - 8; y += 22, ++i) {
        char name[64];
        const int depth = Next() % 3;
        snprintf(name, sizeof name, "%s%s.%s", words[Next() % wordCount], i % 5 ? "_writer" : "",
                 i % 3 ? "cpp" : "h");
        if (i == 7) Box(cr, 0x37373d, activity, y - 15, tree, 22);
        Box(cr, i % 3 ? 0x519aba : 0xa074c4, activity + 16 + 12 * depth, y - 10, 10, 10);
        Text(cr, 0xcccccc, activity + 32 + 12 * depth, y, name);
    }
    const int left = activity + tree;
    Box(cr, 0x252526, left, 0, width - left, tabs);
    for (int i = 0; i < 4; ++i) {
        /* Tabs are 160 px apart and 159 wide, leaving a 1 px seam. The first tab shares the
           editor's background so it reads as the open one. */
        Box(cr, i ? 0x2d2d2d : 0x1e1e1e, left + 160 * i, 0, 159, tabs);
        Text(cr, i ? 0x969696 : 0xffffff, left + 160 * i + 16, 22, words[Next() % wordCount]);
    }
    UseFont(cr, "DejaVu Sans Mono", 14, 0);
    cairo_text_extents_t m;
    /* The width of "m" in the monospaced face serves as the column width for every character
       CodeLine places. */
    cairo_text_extents(cr, "m", &m);
    const double advance = m.x_advance;
    const int codeBottom = height - status - terminal;
    int depth = 0;
    for (int y = tabs + 20, line = 1; y < codeBottom - 4; y += 19, ++line) {
        char number[16];
        snprintf(number, sizeof number, "%4d", line);
        if (line == 12) Box(cr, 0x282828, left + 60, y - 14, width - left - 60 - minimap, 19);
        Text(cr, line == 12 ? 0xc6c6c6 : 0x858585, left + 8, y, number);
        /* About one line in seven stays blank: only its number is drawn, and it gets no minimap
           row. */
        if (Next() % 7 == 0) continue; /* blank line */
        depth = (int)(Next() % 4);
        CodeLine(cr, left + 70, y, advance, depth);
        /* The minimap: a line's words as short coloured bars. */
        for (int i = 0, at = 0, n = 2 + Next() % 6; i < n; ++i) {
            const int w = 2 + Next() % 12;
            Box(cr, i % 3 ? 0x6f8fae : 0x8c7b5a, width - minimap + 8 + depth * 4 + at,
                tabs + (y - tabs) / 19.0 * 2, w, 2);
            at += w + 2;
        }
    }
    Box(cr, 0x1e1e1e, left, codeBottom, width - left, terminal);
    Box(cr, 0x414141, left, codeBottom, width - left, 1);
    UseFont(cr, "DejaVu Sans Mono", 13, 0);
    /* Build output 18 px apart, starting 40 px below the terminal's top edge. About one line in
       five is green. */
    for (int y = codeBottom + 40; y < height - status - 6; y += 18) {
        char out[200];
        snprintf(out, sizeof out, "[%3u/%u] Building CXX object %s/%s.cpp.o", Next() % 213, 213u,
                 words[Next() % wordCount], words[Next() % wordCount]);
        Text(cr, Next() % 5 ? 0xcccccc : 0x23d18b, left + 20, y, out);
    }
    Box(cr, 0x007acc, 0, height - status, width, status);
    UseFont(cr, "DejaVu Sans", 12, 0);
    Text(cr, 0xffffff, 10, height - 6,
         "main  0 errors  2 warnings      Ln 12, Col 34   UTF-8   C++");
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

/* A window: a shadow, a title bar with three buttons, and its inside in `face`. */
static void AppWindow(cairo_t* cr, double x, double y, double w, double h, uint32_t face,
                      const char* title) {
    /* Twelve nested rectangles, each 1 px larger and at 3.5% black, build a shadow that darkens
       toward the window. Where all twelve overlap, about 35% of the light is gone. The +4 shifts
       the shadow downward. */
    for (int i = 12; i > 0; --i) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.035);
        cairo_rectangle(cr, x - i, y - i + 4, w + 2 * i, h + 2 * i);
        cairo_fill(cr);
    }
    Box(cr, 0xebebeb, x, y, w, 38);
    Box(cr, 0xd6d6d6, x, y + 38, w, 1);
    UseFont(cr, "DejaVu Sans", 14, 1);
    /* The title starts a fixed 60 px left of centre; its width is not measured. */
    Text(cr, 0x2e3436, x + w / 2 - 60, y + 25, title);
    for (int i = 0; i < 3; ++i) {
        SetColour(cr, i == 2 ? 0xe95420 : 0xc0c0c0);
        /* Three round buttons 26 px apart from the right edge. The leftmost one (i == 2) is
           orange. */
        cairo_arc(cr, x + w - 20 - 26 * i, y + 19, 8, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    /* The inside starts below the 38 px title bar and its 1 px rule. */
    Box(cr, face, x, y + 39, w, h - 39);
}

static void DrawWindows(cairo_surface_t* surface, int width, int height) {
    cairo_t* cr = Begin(surface, CAIRO_ANTIALIAS_SUBPIXEL);
    /* The gradient runs from the top-left corner to (0.3 × width, height), mostly downward with a
       slant. */
    cairo_pattern_t* wallpaper = cairo_pattern_create_linear(0, 0, width * 0.3, height);
    cairo_pattern_add_color_stop_rgb(wallpaper, 0, 0.17, 0.27, 0.45);
    cairo_pattern_add_color_stop_rgb(wallpaper, 1, 0.45, 0.24, 0.42);
    cairo_set_source(cr, wallpaper);
    cairo_paint(cr);
    cairo_pattern_destroy(wallpaper);
    /* The panel, its launchers and its clock. */
    Box(cr, 0x1d1d1d, 0, 0, width, 30);
    UseFont(cr, "DejaVu Sans", 13, 1);
    Text(cr, 0xf0f0f0, 12, 20, "Activities");
    Text(cr, 0xf0f0f0, width / 2 - 50, 20, "Thu 16 Dec  09:41");
    /* Five launcher squares. Each step adds 0x10 to red and green; at the fifth square that is
       0x40 on each, so red reaches 0x9e and green 0xdc, and neither spills into the next channel. */
    for (int i = 0; i < 5; ++i) Box(cr, 0x5e9cd6 + 0x101000 * i, width - 150 + 24 * i, 8, 14, 14);
    /* A file manager: a places list and a grid of icons with names. */
    const double fx = width * 0.06, fy = height * 0.1, fw = width * 0.46, fh = height * 0.55;
    AppWindow(cr, fx, fy, fw, fh, 0xffffff, "Pictures");
    Box(cr, 0xf6f5f4, fx, fy + 39, 180, fh - 39);
    UseFont(cr, "DejaVu Sans", 13, 0);
    /* Place names are words 0, 3 and so on up to 21, chosen without a random draw. */
    for (int i = 0; i < 8; ++i) Text(cr, 0x2e3436, fx + 18, fy + 70 + 28 * i, words[i * 3]);
    /* Icons sit on a 110 × 120 px grid. Only cells that fit fully inside the window are drawn. */
    for (double y = fy + 60; y + 110 < fy + fh; y += 120)
        for (double x = fx + 200; x + 100 < fx + fw; x += 110) {
            Box(cr, Next() % 3 ? 0x6a9fd8 : 0xf5c211, x + 20, y, 64, 52);
            Box(cr, 0xffffff, x + 26, y + 8, 52, 36);
            char name[64];
            snprintf(name, sizeof name, "%s-%02u.png", words[Next() % wordCount], Next() % 100);
            Text(cr, 0x2e3436, x + 6, y + 76, name);
        }
    /* A terminal beside it. */
    const double tx = width * 0.45, ty = height * 0.35, tw = width * 0.48, th = height * 0.52;
    AppWindow(cr, tx, ty, tw, th, 0x300a24, "Terminal");
    UseFont(cr, "DejaVu Sans Mono", 14, 0);
    for (double y = ty + 62; y < ty + th - 8; y += 19) {
        char line[200];
        if (Next() % 4 == 0) {
            Text(cr, 0x8ae234, tx + 10, y, "user@desk");
            snprintf(line, sizeof line, ":~/%s$ ls -l %s", words[Next() % wordCount],
                     words[Next() % wordCount]);
            /* The command starts after the nine-character prompt, taking about 8.4 px per
               monospaced character at size 14. */
            Text(cr, 0xeeeeec, tx + 10 + 9 * 8.4, y, line);
        } else {
            snprintf(line, sizeof line, "-rw-r--r-- 1 user user %7u Dec 16 %02u:%02u %s-%s.png",
                     Next() % 9999999, Next() % 24, Next() % 60, words[Next() % wordCount],
                     words[Next() % wordCount]);
            Text(cr, 0xeeeeec, tx + 10, y, line);
        }
    }
    /* A dialog in front with a text field and buttons. */
    const double dx = width * 0.3, dy = height * 0.55, dw = 520, dh = 220;
    /* A fixed 520 × 220 dialog, drawn last so it lies in front of both windows. */
    AppWindow(cr, dx, dy, dw, dh, 0xf6f5f4, "Save picture");
    UseFont(cr, "DejaVu Sans", 14, 0);
    Text(cr, 0x2e3436, dx + 24, dy + 80, "Name:");
    Box(cr, 0xcdc7c2, dx + 100, dy + 60, dw - 124, 32);
    Box(cr, 0xffffff, dx + 101, dy + 61, dw - 126, 30);
    Text(cr, 0x2e3436, dx + 110, dy + 81, "Screenshot from 2026-12-16 09-41-07.png");
    Box(cr, 0xcdc7c2, dx + dw - 250, dy + dh - 56, 110, 34);
    Box(cr, 0x3584e4, dx + dw - 130, dy + dh - 56, 110, 34);
    Text(cr, 0x2e3436, dx + dw - 225, dy + dh - 34, "Cancel");
    Text(cr, 0xffffff, dx + dw - 100, dy + dh - 34, "Save");
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

static void DrawPhoto(cairo_surface_t* surface, int width, int height) {
    /* Fills the whole surface by direct pixel writes, with no cairo context. */
    LandscapePhoto(surface, width, height);
}

/* Maps a kind's name to its drawing function. Entry 0 is the default when no kind is given. */
static const struct {
    const char* name;
    void (*draw)(cairo_surface_t*, int, int);
} kinds[] = {
    {"notes", DrawNotes},
    {"editor", DrawEditor},
    {"photo", DrawPhoto},
    {"windows", DrawWindows},
};

static void Usage(void) {
    fprintf(stderr, "usage: desktop_background [notes|editor|photo|windows] [FILE.png WxH]\n");
}

/* Shows the surface as the root window's background. */
static int ShowOnRoot(Display* display, cairo_surface_t* surface, int width, int height) {
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int depth = DefaultDepth(display, screen);
    /* The XImage wraps cairo's pixel buffer at 32 bits a pixel with cairo's stride. That layout
       fits a depth-24 ZPixmap, which main checks for before drawing. */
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
    /* XDestroyImage frees the image's data. Clearing the pointer first leaves cairo's buffer to
       cairo_surface_destroy. */
    image->data = NULL;
    XDestroyImage(image);
    /* Waits until the server has handled every request before the caller closes the display. */
    XSync(display, False);
    return 0;
}

int main(int argc, char** argv) {
    /* One argument count draws "notes" on the root window, two a chosen kind on the root, and four
       a kind written to a file. Three is rejected, since a file needs a size. */
    if (argc != 1 && argc != 2 && argc != 4) {
        Usage();
        return 2;
    }
    int kind = 0;
    if (argc > 1) {
        /* A linear search. On no match, kind ends equal to the table's length, which the next test
           catches. */
        for (kind = 0; kind < (int)(sizeof kinds / sizeof kinds[0]); ++kind)
            if (strcmp(argv[1], kinds[kind].name) == 0) break;
        if (kind == (int)(sizeof kinds / sizeof kinds[0])) {
            Usage();
            return 2;
        }
    }
    int width = 0, height = 0;
    Display* display = NULL;
    if (argc == 4) {
        /* Expects a size such as "1920x1080". "1920x" converts only one number and is rejected, as
           are sizes under 64 on either side. */
        if (sscanf(argv[3], "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
            Usage();
            return 2;
        }
    } else {
        display = XOpenDisplay(NULL);
        if (!display) {
            fprintf(stderr, "desktop_background: no display\n");
            return 1;
        }
        const int screen = DefaultScreen(display);
        width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
        /* ShowOnRoot hands cairo's 32-bit-per-pixel buffer to X as an image of the screen's depth,
           which only fits a 24-bit screen. */
        if (DefaultDepth(display, screen) != 24) {
            fprintf(stderr, "desktop_background: needs a 24-bit screen, not %d\n",
                    DefaultDepth(display, screen));
            return 1;
        }
    }
    /* An RGB24 surface has no alpha, so every drawing function paints each pixel opaque. */
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    kinds[kind].draw(surface, width, height);
    int status = 0;
    if (display) {
        status = ShowOnRoot(display, surface, width, height);
        XCloseDisplay(display);
    } else if (cairo_surface_write_to_png(surface, argv[2]) != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "desktop_background: cannot write %s\n", argv[2]);
        status = 1;
    }
    cairo_surface_destroy(surface);
    return status;
}
