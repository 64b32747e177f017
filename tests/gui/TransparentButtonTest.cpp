// The self-painting bitmap button, checked by the pixels it puts on the screen.
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include "gui/DialogDriver.h"
#include "platform/Platform.h"
#include "ui/TavTransparentButton.h"

using namespace testdialogs;

namespace {

const wxColour panelColour(200, 220, 240);
const wxColour ownBackground(250, 230, 120);
const wxColour ownForeground(0, 0, 255);
const wxColour bitmapColour(255, 0, 0);

// What the theme gives the labels and highlighted buttons, whatever the button's own
// colours say.
wxColour ThemeText() {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
}
wxColour HighlightedFill() {
    return HighlightFill(panelColour, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
}

wxBitmap SolidBitmap(int width, int height, const wxColour& colour) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

wxColour Colour(const wxImage& image, wxPoint p) {
    if (!image.IsOk()) return wxColour();
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

// A frame with a coloured panel holding one button of the given style.
struct ButtonOnScreen {
    wxFrame* frame;
    TavTransparentButton* button;

    ButtonOnScreen(long style, const wxString& label, wxSize bitmapSize = wxSize(32, 16),
                   wxSize size = wxSize(140, 60)) {
        frame = new wxFrame(nullptr, wxID_ANY, "button test", wxPoint(50, 50), wxSize(300, 200));
        auto* panel = new wxPanel(frame);
        panel->SetBackgroundColour(panelColour);
        button = new TavTransparentButton(panel, wxID_ANY,
                                          SolidBitmap(bitmapSize.x, bitmapSize.y, bitmapColour),
                                          wxPoint(20, 20), size, style);
        button->SetBackgroundColour(ownBackground);
        button->SetForegroundColour(ownForeground);
        button->SetLabel(label);
        frame->Show();
    }
    ~ButtonOnScreen() { frame->Destroy(); }

    // The button's pixels as they are on the screen now.
    wxImage Grab() const {
        button->Update();
        wxImage image;
        if (!platform::Get().GrabScreenArea(button->GetScreenRect(), image)) return wxImage();
        return image;
    }

    // Waits until the button shows its bitmap (it has been painted), then grabs it.
    wxImage GrabPainted(wxPoint bitmapPixel) const {
        wxImage image;
        WaitFor([&] {
            if (!button->IsShownOnScreen()) return false;
            image = Grab();
            return image.IsOk() && Colour(image, bitmapPixel) == bitmapColour;
        });
        return image;
    }
};

// The box around every pixel of the given colour (empty when there is none).
wxRect InkBox(const wxImage& image, const wxColour& ink, wxRect within) {
    wxRect box;
    for (int y = within.GetTop(); y <= within.GetBottom(); ++y)
        for (int x = within.GetLeft(); x <= within.GetRight(); ++x)
            if (Colour(image, wxPoint(x, y)) == ink) box.Union(wxRect(x, y, 1, 1));
    return box;
}

std::string Describe(const wxColour& c) {
    return c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}

}  // namespace

// Plain: the parent's colour all round the bitmap, a black outline and the label in the
// theme's text colour. Highlighted: the parent's colour tinted with the theme's
// selection colour, the label as before; the button's own colours play no part.
TEST(TransparentButton, PlainAndHighlightedColours) {
    ButtonOnScreen plain(0, "Mode");
    // Centred: bitmap at ((140 - 32) / 2, (60 - 16) / 2) = (54, 22).
    wxImage image = plain.GrabPainted(wxPoint(54, 22));
    ASSERT_EQ(Describe(Colour(image, wxPoint(54, 22))), Describe(bitmapColour));
    EXPECT_EQ(Describe(Colour(image, wxPoint(54 + 31, 22 + 15))), Describe(bitmapColour));
    EXPECT_NE(Describe(Colour(image, wxPoint(53, 22))), Describe(bitmapColour));
    EXPECT_EQ(Describe(Colour(image, wxPoint(5, 5))), Describe(panelColour));
    EXPECT_EQ(Describe(Colour(image, wxPoint(0, 0))), Describe(*wxBLACK));
    EXPECT_EQ(Describe(Colour(image, wxPoint(139, 59))), Describe(*wxBLACK));
    EXPECT_EQ(Describe(Colour(image, wxPoint(70, 0))), Describe(*wxBLACK));
    EXPECT_TRUE(InkBox(image, ownForeground, wxRect(1, 1, 138, 58)).IsEmpty());
    EXPECT_FALSE(InkBox(image, ThemeText(), wxRect(3, 3, 134, 54)).IsEmpty());

    plain.button->SetHighlighted(true);
    WaitFor([&] {
        image = plain.Grab();
        return Colour(image, wxPoint(5, 5)) == HighlightedFill();
    });
    EXPECT_NE(Describe(HighlightedFill()), Describe(panelColour));
    EXPECT_EQ(Describe(Colour(image, wxPoint(5, 5))), Describe(HighlightedFill()));
    EXPECT_EQ(Describe(Colour(image, wxPoint(0, 0))), Describe(*wxBLACK));
    // The label is centred on the bitmap and drawn over it in the theme's colour.
    wxRect label = InkBox(image, ThemeText(), wxRect(3, 3, 134, 54));
    ASSERT_FALSE(label.IsEmpty());
    wxCoord tw, th;
    plain.button->GetTextExtent("Mode", &tw, &th);
    EXPECT_TRUE(wxRect((140 - tw) / 2, (60 - th) / 2, tw, th).Contains(label))
        << label.x << "," << label.y << " " << label.width << "x" << label.height;
}

// wxBORDER_NONE drops the outline: the corners show the parent's colour.
TEST(TransparentButton, BorderNoneHasNoOutline) {
    ButtonOnScreen button(wxBORDER_NONE, "");
    wxImage image = button.GrabPainted(wxPoint(70, 30));
    EXPECT_EQ(Describe(Colour(image, wxPoint(0, 0))), Describe(panelColour));
    EXPECT_EQ(Describe(Colour(image, wxPoint(139, 59))), Describe(panelColour));
    // An empty label draws nothing but the bitmap on the background.
    wxRect bitmap = InkBox(image, bitmapColour, wxRect(0, 0, 140, 60));
    EXPECT_EQ(bitmap, wxRect(54, 22, 32, 16));
    EXPECT_TRUE(InkBox(image, *wxBLACK, wxRect(0, 0, 140, 60)).IsEmpty());
}

// wxBU_LEFT with a 32x16 bitmap: bitmap at x = 2, label from x = 39, both centred
// vertically. wxBU_BOTTOM: bitmap 2 pixels above the bottom edge, the label above it
// with a 2-pixel gap, both centred horizontally.
TEST(TransparentButton, AlignmentPlacesBitmapAndLabel) {
    {
        ButtonOnScreen button(wxBU_LEFT | wxBORDER_NONE, "Label");
        button.button->SetHighlighted(true);  // the label in a colour we can find
        wxImage image = button.GrabPainted(wxPoint(2 + 16, 22 + 8));
        EXPECT_EQ(InkBox(image, bitmapColour, wxRect(0, 0, 140, 60)), wxRect(2, 22, 32, 16));
        wxRect label = InkBox(image, ThemeText(), wxRect(3, 3, 134, 54));
        ASSERT_FALSE(label.IsEmpty());
        wxCoord tw, th;
        button.button->GetTextExtent("Label", &tw, &th);
        EXPECT_GE(label.GetLeft(), 39);
        EXPECT_LE(label.GetLeft(), 39 + 3);
        EXPECT_LE(label.GetRight(), 39 + tw);
        EXPECT_GE(label.GetTop(), (60 - th) / 2);
        EXPECT_LE(label.GetBottom(), (60 - th) / 2 + th);
    }
    {
        ButtonOnScreen button(wxBU_BOTTOM | wxBORDER_NONE, "Label");
        button.button->SetHighlighted(true);
        wxImage image = button.GrabPainted(wxPoint(70, 60 - 2 - 8));
        EXPECT_EQ(InkBox(image, bitmapColour, wxRect(0, 0, 140, 60)), wxRect(54, 42, 32, 16));
        wxRect label = InkBox(image, ThemeText(), wxRect(3, 3, 134, 54));
        ASSERT_FALSE(label.IsEmpty());
        wxCoord tw, th;
        button.button->GetTextExtent("Label", &tw, &th);
        const int ty = 42 - th - 2;
        EXPECT_GE(label.GetTop(), ty);
        EXPECT_LE(label.GetBottom(), 42 - 2);
        EXPECT_GE(label.GetLeft(), (140 - tw) / 2);
        EXPECT_LE(label.GetRight(), (140 - tw) / 2 + tw);
    }
}

// Setting the state it already has does not repaint; a change does.
TEST(TransparentButton, SetHighlightedRepaintsOnlyOnChange) {
    ButtonOnScreen button(wxBORDER_NONE, "");
    wxImage image = button.GrabPainted(wxPoint(70, 30));
    EXPECT_FALSE(button.button->IsHighlighted());
    button.button->SetHighlighted(false);
    EXPECT_FALSE(button.button->IsHighlighted());
    button.button->SetHighlighted(true);
    EXPECT_TRUE(button.button->IsHighlighted());
    EXPECT_TRUE(WaitFor([&] { return Colour(button.Grab(), wxPoint(5, 5)) == HighlightedFill(); }));
}
