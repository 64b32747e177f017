// The picture editor driven with the real pointer and keys: marks drawn over a known
// pattern and sent, checked pixel for pixel in the written file; Escape discards;
// a very long picture opens and scrolls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/CaptureWiring.h"
#include "editor/EditorCanvas.h"
#include "editor/EditorDialog.h"
#include "editor/LabelShapes.h"
#include "editor/ShapeFactory.h"
#include "gui/DialogDriver.h"
#include "output/ImageFile.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"

// After the test framework: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using testdialogs::ModalDriver;
using testdialogs::Step;

// Runs xdotool in the background: the editor must see each step as it happens, as a
// hand's, not all at once after a blocked event loop.
void Xdo(const wxString& args) {
    const wxString command = "xdotool " + args + " &";
    ASSERT_EQ(0, std::system(command.utf8_str())) << command;
}

wxImage Pattern(int width, int height) {
    wxImage picture(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetRGB(x, y, (x * 5 + y * 3) % 256, (x / 8 * 40) % 256, (y / 8 * 30) % 256);
    return picture;
}

wxColour At(const wxImage& picture, int x, int y) {
    return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
}

// The whole screen in device pixels, read on a connection of the test's own: where the
// editor shows a picture is checked against the screen, not against its own mapping.
wxImage GrabScreen() {
    wxImage screen;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return screen;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image) {
        screen.Create(attributes.width, attributes.height, false);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                screen.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return screen;
}

// The device pixel of the screen where the picture's top left pixel shows at 100%, found
// by a grid of its pixels in place ((-1, -1) when it is nowhere). A few may differ by a
// shade: the toolkit may shade the view's edges.
wxPoint FindOnScreen(const wxImage& picture) {
    const wxImage screen = GrabScreen();
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const auto same = [&](int sx, int sy, int px, int py) {
        return screen.GetRed(sx, sy) == picture.GetRed(px, py) &&
               screen.GetGreen(sx, sy) == picture.GetGreen(px, py) &&
               screen.GetBlue(sx, sy) == picture.GetBlue(px, py);
    };
    for (int y = 0; y + h <= screen.GetHeight(); ++y)
        for (int x = 0; x + w <= screen.GetWidth(); ++x) {
            if (!same(x, y + 5, 0, 5) || !same(x + 1, y + 5, 1, 5)) continue;
            int samples = 0, matches = 0;
            for (int py = 0; py < h; py += 7)
                for (int px = 0; px < w; px += 7, ++samples)
                    matches += same(x + px, y + py, px, py);
            if (matches * 20 >= samples * 19) return wxPoint(x, y);
        }
    return wxPoint(-1, -1);
}

// Where the editor's picture lies on the screen, device pixels; found once it is painted.
wxPoint pictureOnScreen(-1, -1);

// The screen point (device pixels, as the pointer moves) over a picture pixel at 100%.
wxPoint OnScreen(EditorDialog&, int x, int y) {
    return pictureOnScreen + wxPoint(x, y);
}

// Runs `script` on the editor when it opens, inside its modal run.
class EditorHand : public wxModalDialogHook {
public:
    using Script = std::function<std::vector<Step>(EditorDialog&)>;
    explicit EditorHand(Script script) : script(std::move(script)) { Register(); }
    ~EditorHand() override { Unregister(); }
    int opened = 0;

    int Enter(wxDialog* dialog) override {
        auto* editor = dynamic_cast<EditorDialog*>(dialog);
        if (!editor) return wxID_NONE;
        ++opened;
        std::vector<Step> steps{
            {[editor] {
                 return editor->Canvas().paints > 0 && testdialogs::HasFocusWithin(*editor);
             },
             [editor] { pictureOnScreen = FindOnScreen(editor->Document().Original()); }}};
        for (Step& step : script(*editor)) steps.push_back(std::move(step));
        driver = std::make_unique<ModalDriver>(*editor, std::move(steps));
        driver->Attach();
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (driver && dynamic_cast<EditorDialog*>(dialog)) driver->Finish();
    }

private:
    Script script;
    std::unique_ptr<ModalDriver> driver;
};

wxString DragArgs(EditorDialog& editor, wxPoint from, wxPoint to) {
    const wxPoint a = OnScreen(editor, from.x, from.y), b = OnScreen(editor, to.x, to.y);
    const wxPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    return wxString::Format(
        "mousemove %d %d sleep 0.2 mousedown 1 sleep 0.2 mousemove %d %d sleep 0.2 mousemove %d "
        "%d sleep 0.2 mouseup 1",
        a.x, a.y, mid.x, mid.y, b.x, b.y);
}

// A step that waits for `count` shapes, then runs xdotool with `args`.
Step AfterShapes(EditorDialog& editor, size_t count, std::function<wxString()> args) {
    return {[&editor, count] {
                return editor.Document().Shapes().size() == count && !editor.Canvas().EditingText();
            },
            [args] { Xdo(args()); }};
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { testdialogs::LoadArchive(); }
};

TEST_F(EditorTest, MarksDrawnWithPointerAndKeysAreSentAsDrawn) {
    const wxImage picture = Pattern(360, 240);
    testsupport::ScratchFolder folder("kestrun-editor");
    const wxString file = folder / "sent.png";

    EditorHand hand([&](EditorDialog& editor) {
        // The view shows the picture at its own size, so each pixel is one pointer step.
        EXPECT_DOUBLE_EQ(editor.Canvas().Mapping().Zoom(), 1.0);
        return std::vector<Step>{
            {nullptr, [] { ASSERT_NE(pictureOnScreen, wxPoint(-1, -1)) << "picture not shown"; }},
            AfterShapes(editor, 0,
                        [&] {
                            return "key r " + DragArgs(editor, {20, 30}, {120, 90});
                        }),
            AfterShapes(editor, 1,
                        [&] {
                            return "key a " + DragArgs(editor, {150, 200}, {300, 120});
                        }),
            AfterShapes(editor, 2,
                        [&] {
                            const wxPoint at = OnScreen(editor, 40, 150);
                            return wxString::Format(
                                "key t mousemove %d %d click 1 sleep 0.2 type --delay 40 Hi", at.x,
                                at.y);
                        }),
            {[&editor] {
                 const TextShape* text = editor.Canvas().TextInHand();
                 return text && text->text == "Hi";
             },
             [] { Xdo("key Escape"); }},
            AfterShapes(editor, 3,
                        [&] {
                            return "key x " + DragArgs(editor, {200, 20}, {331, 75});
                        }),
            AfterShapes(editor, 4, [] { return wxString("key Return"); }),
        };
    });
    int sent = 0;
    DeliverCapture(picture, true, [&](const wxImage& edited) {
        ++sent;
        ASSERT_TRUE(WriteCaptureFile(edited, CaptureFileType::Png, file));
    });
    ASSERT_EQ(hand.opened, 1);
    ASSERT_EQ(sent, 1);

    // The same marks made by hand, rendered with no window: the file holds exactly them.
    EditDocument expected(std::make_shared<const wxImage>(picture));
    const wxColour red(220, 30, 30);
    const auto make = [&](ShapeKind kind, wxPoint2DDouble a, wxPoint2DDouble b) {
        ShapePtr shape = MakeShape(kind, a, red, 4);
        shape->DragTo(b);
        return shape;
    };
    expected.AddShape(make(ShapeKind::Rectangle, {20, 30}, {120, 90}));
    expected.AddShape(make(ShapeKind::Arrow, {150, 200}, {300, 120}));
    auto text = std::static_pointer_cast<TextShape>(MakeShape(ShapeKind::Text, {40, 150}, red, 4));
    text->text = "Hi";
    text->size = 20;
    expected.AddShape(text);
    expected.AddShape(make(ShapeKind::Pixelate, {200, 20}, {331, 75}));
    const wxImage want = expected.Render();

    wxImage got;
    ASSERT_TRUE(got.LoadFile(file, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(got.GetSize(), picture.GetSize());
    for (int y = 0; y < got.GetHeight(); ++y)
        for (int x = 0; x < got.GetWidth(); ++x)
            ASSERT_EQ(At(got, x, y), At(want, x, y)) << "at " << x << "," << y;
    // And they are there: the rectangle's edge, the pixelated blocks, pattern elsewhere.
    EXPECT_EQ(At(got, 20, 60), red);
    EXPECT_EQ(At(got, 200, 20), At(got, 209, 29));
    EXPECT_NE(At(picture, 200, 20), At(picture, 209, 29));
    EXPECT_EQ(At(got, 5, 5), At(picture, 5, 5));
}

TEST_F(EditorTest, EscapeDiscardsAndAsksFirstOnlyWhenSomethingWasDrawn) {
    const wxImage picture = Pattern(300, 200);
    struct Case {
        const char* name;
        bool draw;
        int answer;  // to the question, when asked
        bool expectSent;
    } cases[] = {
        {"nothing drawn: no question", false, wxNO, false},
        {"drawn, discard confirmed", true, wxYES, false},
        {"drawn, discard refused, then sent", true, wxNO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        platform::MessageBoxFunction before =
            platform::SetMessageBox([&](const wxString&, const wxString&, long, wxWindow*) {
                ++asked;
                return c.answer;
            });
        EditorHand hand([&](EditorDialog& editor) {
            std::vector<Step> steps;
            if (c.draw)
                steps.push_back(AfterShapes(editor, 0, [&] {
                    return "key b " + DragArgs(editor, {10, 10}, {60, 40});
                }));
            steps.push_back(AfterShapes(editor, c.draw ? 1 : 0, [] { return "key Escape"; }));
            if (c.answer == wxNO && c.draw)
                steps.push_back({[&asked] { return asked == 1; }, [] { Xdo("key ctrl+Return"); }});
            return steps;
        });
        int sent = 0;
        DeliverCapture(picture, true, [&](const wxImage& edited) {
            ++sent;
            EXPECT_EQ(At(edited, 30, 20), *wxBLACK);
        });
        platform::SetMessageBox(before);
        EXPECT_EQ(hand.opened, 1);
        EXPECT_EQ(asked, c.draw ? 1 : 0);
        EXPECT_EQ(sent, c.expectSent ? 1 : 0);
    }
}

TEST_F(EditorTest, ALongPictureOpensAndScrollsToItsEnd) {
    // Bands 500 rows high, each its own colour.
    wxImage tall(1200, 40000, false);
    for (int band = 0; band < 80; ++band)
        tall.SetRGB(wxRect(0, band * 500, 1200, 500), band * 3, 255 - band * 3, (band * 37) % 256);
    wxColour shown, expected;
    EditorHand hand([&](EditorDialog& editor) {
        EditorCanvas& canvas = editor.Canvas();
        return std::vector<Step>{
            {nullptr, [] { Xdo("key ctrl+1 key End"); }},
            {[&canvas] {
                 return canvas.Mapping().Zoom() == 1 &&
                        canvas.Mapping().VisiblePicture().GetBottom() == 39999;
             },
             [&canvas] {
                 canvas.Refresh();
                 canvas.Update();
             }},
            {nullptr,
             [&] {
                 const wxSize size = canvas.GetClientSize();
                 const wxPoint centre(size.x / 2, size.y / 2);
                 const wxPoint2DDouble at = canvas.Mapping().ToPicture(centre);
                 expected = At(tall, static_cast<int>(at.m_x), static_cast<int>(at.m_y));
                 // The screen in device pixels: the toolkit's units times its scale.
                 const double scale = canvas.GetContentScaleFactor();
                 const wxPoint onScreen = canvas.ClientToScreen(centre);
                 const wxImage screen = GrabScreen();
                 shown = At(screen, wxRound(onScreen.x * scale), wxRound(onScreen.y * scale));
                 Xdo("key Escape");
             }},
        };
    });
    int sent = 0;
    DeliverCapture(tall, true, [&](const wxImage&) { ++sent; });
    EXPECT_EQ(hand.opened, 1);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(expected.IsOk());
    EXPECT_EQ(shown, expected);
}

}  // namespace
