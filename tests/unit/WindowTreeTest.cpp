// The window tree on a scripted platform: stacking, hidden and vanished windows, deferred
// controls, clipping of oversized children, shapes, client areas and hit tests.
#include <gtest/gtest.h>

#include "capture/CaptureController.h"
#include "platform/FakePlatform.h"

namespace {

using Fake = platform::FakePlatform;
using ShapeKind = platform::Platform::ShapeKind;

class WindowTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto installed = std::make_unique<Fake>();
        fake = installed.get();
        previous = platform::Install(std::move(installed));
        fake->windows[fake->desktop].rect = wxRect(0, 0, 800, 600);
    }
    void TearDown() override { platform::Install(std::move(previous)); }

    Fake::FakeWindow& Add(platform::WindowHandle handle, wxRect rect, wxString className = "App",
                          long style = 0) {
        Fake::FakeWindow& window = fake->windows[handle];
        window.rect = rect;
        window.className = className;
        window.style = style;
        return window;
    }

    WindowNode& Build() {
        CaptureController& controller = CaptureController::Get();
        controller.BuildWindowTree();
        return controller.root;
    }

    static std::vector<platform::WindowHandle> Handles(const WindowNode& node) {
        std::vector<platform::WindowHandle> handles;
        for (const WindowNode& child : node.children) handles.push_back(child.hwnd);
        return handles;
    }

    Fake* fake = nullptr;
    std::unique_ptr<platform::Platform> previous;
};

using HandleList = std::vector<platform::WindowHandle>;

TEST_F(WindowTreeTest, TopLevelWindowsInStackingOrderAndUpperOneIsHit) {
    Add(10, {100, 100, 300, 200});
    Add(11, {200, 150, 300, 200});  // below 10, overlapping it
    Add(12, {0, 0, 50, 50}).visible = false;
    Add(13, {0, 0, 50, 50}).rectFails = true;  // vanished while the tree was read
    fake->windows[12].children = {14};
    Add(14, {0, 0, 10, 10});
    fake->topLevel = {10, 12, 13, 11};

    WindowNode& root = Build();
    EXPECT_EQ(root.hwnd, fake->desktop);
    EXPECT_EQ(root.rect, wxRect(0, 0, 800, 600));
    EXPECT_EQ(Handles(root), (HandleList{10, 11}));

    WindowHit hit = root.HitTest({250, 200});  // in both
    ASSERT_NE(hit.node, nullptr);
    EXPECT_EQ(hit.node->hwnd, 10u);
    EXPECT_EQ(root.HitTest({450, 300}).node->hwnd, 11u);  // only in the lower one
    EXPECT_EQ(root.HitTest({20, 20}).node, &root);        // desktop only
    // Outside the desktop: nothing at all; right and bottom edges lie outside.
    EXPECT_EQ(root.HitTest({-1, 5}).node, nullptr);
    EXPECT_EQ(root.HitTest({800, 5}).node, nullptr);
    EXPECT_EQ(root.HitTest({5, 600}).node, nullptr);

    // A rebuild starts afresh.
    fake->topLevel = {11};
    EXPECT_EQ(Handles(Build()), (HandleList{11}));
}

TEST_F(WindowTreeTest, DeferredButtonsGoBehindTheirSiblingsInStackingOrder) {
    Add(20, {0, 0, 400, 300}, "Dialog");
    Add(21, {10, 10, 200, 150}, "Button", 7);  // group box, topmost
    Add(22, {20, 20, 80, 25}, "Button", 0);    // push button under the group box
    Add(23, {20, 60, 80, 25}, "Button", 3);    // check box
    Add(24, {10, 200, 100, 20}, "Static", 7);  // style bits only matter for buttons
    fake->windows[20].children = {21, 22, 23, 24};
    fake->topLevel = {20};

    WindowNode& dialog = Build().children.at(0);
    EXPECT_EQ(Handles(dialog), (HandleList{22, 24, 21, 23}));
    for (const WindowNode& child : dialog.children) EXPECT_FALSE(child.deferred);

    WindowNode& root = CaptureController::Get().root;
    EXPECT_EQ(root.HitTest({30, 30}).node->hwnd, 22u);  // push button beats group box
    EXPECT_EQ(root.HitTest({30, 70}).node->hwnd, 21u);  // both deferred: stacking order
    EXPECT_EQ(root.HitTest({15, 150}).node->hwnd, 21u);
}

TEST_F(WindowTreeTest, ChildrenAreClippedOnlyWhenLargerAndRepeatsEndTheWalk) {
    Add(30, {100, 100, 200, 100});
    Add(31, {50, 120, 400, 20});    // wider than the parent: clipped
    Add(32, {250, 150, 100, 30});   // sticks out, not larger: kept
    Add(33, {1000, 1000, 300, 5});  // wider, no overlap at all
    Add(34, {0, 0, 1, 1}).visible = false;
    Add(35, {110, 110, 10, 10});
    fake->windows[30].children = {31, 34, 32, 33, 31, 35};  // 31 reported twice
    fake->windows[31].children = {36};
    Add(36, {60, 125, 20, 5});
    fake->topLevel = {30};

    WindowNode& window = Build().children.at(0);
    EXPECT_EQ(Handles(window), (HandleList{31, 32, 33}));
    EXPECT_EQ(window.children[0].rect, wxRect(100, 120, 200, 20));
    EXPECT_EQ(window.children[0].windowOrigin, wxPoint(50, 120));
    EXPECT_EQ(window.children[1].rect, wxRect(250, 150, 100, 30));
    EXPECT_EQ(window.children[2].rect.GetSize(), wxSize(0, 0));
    // Grandchildren are read and clipped against their own parent.
    ASSERT_EQ(window.children[0].children.size(), 1u);
    EXPECT_EQ(window.children[0].children[0].rect, wxRect(60, 125, 20, 5));
    // The clipped part of a child no longer hits it; the grandchild outside the
    // clipped parent is never searched.
    EXPECT_EQ(CaptureController::Get().root.HitTest({70, 127}).node->hwnd, fake->desktop);
}

TEST_F(WindowTreeTest, ShapedWindowsAreHitOnlyInsideTheirShape) {
    Fake::FakeWindow& round = Add(40, {100, 100, 100, 100});
    round.shapeKind = ShapeKind::ComplexShape;
    round.shape = {{10, 0, 80, 100}, {0, 10, 100, 80}};  // a blunt-cornered square
    Fake::FakeWindow& square = Add(41, {300, 100, 100, 100});
    square.shapeKind = ShapeKind::SimpleShape;
    square.shape = {{10, 10, 50, 50}};
    Fake::FakeWindow& inset = Add(43, {500, 100, 100, 100});
    inset.shapeKind = ShapeKind::ComplexShape;
    inset.shape = {{20, 20, 10, 10}, {40, 20, 10, 10}};
    Add(42, {0, 0, 800, 600}, "Behind");
    fake->topLevel = {40, 41, 43, 42};

    WindowNode& root = Build();
    const WindowNode& shaped = root.children[0];
    ASSERT_TRUE(shaped.hasRegion);
    EXPECT_EQ(shaped.rect, wxRect(100, 100, 100, 100));
    EXPECT_EQ(shaped.region.Contains(wxPoint(105, 105)), wxOutRegion);
    EXPECT_EQ(shaped.region.Contains(wxPoint(115, 105)), wxInRegion);
    EXPECT_EQ(root.HitTest({102, 102}).node->hwnd, 42u);  // corner cut off
    EXPECT_EQ(root.HitTest({150, 150}).node->hwnd, 40u);
    // One plain rectangle is no shape: the whole window counts.
    EXPECT_FALSE(root.children[1].hasRegion);
    EXPECT_EQ(root.HitTest({305, 105}).node->hwnd, 41u);
    // The rectangle shrinks to the shape's box.
    EXPECT_EQ(root.children[2].rect, wxRect(520, 120, 30, 10));
    EXPECT_EQ(root.children[2].windowOrigin, wxPoint(500, 100));
    EXPECT_EQ(root.HitTest({535, 125}).node->hwnd, 42u);  // the gap between the parts
}

// X clips children to their top-level's shape: a child covering a shaped window (the face
// of oclock or xeyes) is hit, framed and cut only inside that shape.
TEST_F(WindowTreeTest, ChildrenOfAShapedWindowAreClippedToItsShape) {
    Fake::FakeWindow& round = Add(60, {100, 100, 100, 100});
    round.shapeKind = ShapeKind::ComplexShape;
    round.shape = {{10, 0, 80, 100}, {0, 10, 100, 80}};
    round.children = {62, 61};
    Add(61, {100, 100, 100, 100}, "Face");
    Add(62, {140, 140, 20, 20}, "Inside");  // wholly inside the shape: stays a rectangle
    fake->windows[61].children = {63};
    Add(63, {100, 100, 30, 30}, "Corner");  // a grandchild in the cut corner's area
    Add(64, {0, 0, 800, 600}, "Behind");
    fake->topLevel = {60, 64};

    WindowNode& root = Build();
    const WindowNode& face = root.children[0].children[1];
    ASSERT_TRUE(face.hasRegion);
    EXPECT_EQ(face.rect, wxRect(100, 100, 100, 100));
    EXPECT_TRUE(face.region.IsEqual(root.children[0].region));
    EXPECT_FALSE(root.children[0].children[0].hasRegion);
    const WindowNode& corner = face.children[0];
    ASSERT_TRUE(corner.hasRegion);
    EXPECT_EQ(corner.region.Contains(wxPoint(105, 105)), wxOutRegion);
    EXPECT_EQ(corner.region.Contains(wxPoint(115, 105)), wxInRegion);
    EXPECT_EQ(root.HitTest({102, 102}).node->hwnd, 64u);  // cut off: what lies behind
    EXPECT_EQ(root.HitTest({115, 115}).node->hwnd, 63u);
    EXPECT_EQ(root.HitTest({150, 120}).node->hwnd, 61u);
    EXPECT_EQ(root.HitTest({150, 150}).node->hwnd, 62u);
}

TEST_F(WindowTreeTest, ClientAreaDecidesInClientAndCaptureRectangle) {
    Fake::FakeWindow& framed = Add(50, {100, 100, 300, 200});
    framed.client = wxRect(105, 130, 290, 165);  // below a title bar, inside a border
    Add(51, {700, 500, 200, 200});               // partly off the desktop
    fake->windows[51].client = wxRect(700, 520, 200, 180);
    fake->topLevel = {50, 51};

    WindowNode& root = Build();
    const WindowNode& window = root.children[0];
    EXPECT_EQ(window.clientRect, wxRect(5, 30, 290, 165));
    EXPECT_EQ(window.GetCaptureRect(false), wxRect(100, 100, 300, 200));
    EXPECT_EQ(window.GetCaptureRect(true), wxRect(105, 130, 290, 165));

    WindowHit title = root.HitTest({200, 110});
    EXPECT_EQ(title.node, &window);
    EXPECT_FALSE(title.inClient);
    WindowHit inside = root.HitTest({200, 200});
    EXPECT_EQ(inside.node, &window);
    EXPECT_TRUE(inside.inClient);
    EXPECT_FALSE(root.HitTest({104, 200}).inClient);  // the left border
    EXPECT_FALSE(root.HitTest({395, 200}).inClient);  // right edge of the client is outside

    // The window keeps its full rectangle beyond the desktop.
    EXPECT_EQ(root.children[1].GetCaptureRect(false), wxRect(700, 500, 200, 200));
}

TEST_F(WindowTreeTest, ClassNamesAndScrollFactsAreRead) {
    Add(60, {0, 0, 100, 100}, "Internet Explorer_Server");
    Fake::FakeWindow& scrolled = Add(61, {0, 0, 100, 100}, wxString('x', 150));
    scrolled.hasScroll = true;
    scrolled.scrollMin = 0;
    scrolled.scrollMax = 99;
    scrolled.scrollPage = 10;
    scrolled.scrollPos = 42;
    Add(62, {0, 0, 100, 100}, "internet explorer_server");
    fake->topLevel = {60, 61, 62};
    fake->scrollBarWidth = 15;

    WindowNode& root = Build();
    EXPECT_EQ(root.children[0].scrollBarAllowance, 17);
    EXPECT_EQ(root.children[1].className.length(), 99u);
    EXPECT_EQ(root.children[1].scrollBarAllowance, 0);
    EXPECT_EQ(root.children[1].vScroll.max, 99);
    EXPECT_EQ(root.children[1].vScroll.page, 10u);
    EXPECT_EQ(root.children[1].vScroll.pos, 42);
    EXPECT_EQ(root.children[2].scrollBarAllowance, 0);  // the comparison is exact
    EXPECT_EQ(root.children[2].vScroll.max, 0);
}

}  // namespace
