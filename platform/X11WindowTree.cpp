// The whole window tree in a few trips to the server: the requests for every window of one
// depth go out together over the display's XCB connection, and their replies are read
// after; one window at a time would wait for the server about sixteen times per window.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/DeskGeometry.h"
#include "platform/X11Platform.h"

namespace platform {
namespace {

struct FreeDeleter {
    void operator()(void* data) const { std::free(data); }
};
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, FreeDeleter>;

// The reply to a request sent earlier; null when the request failed (the window is gone).
template <typename Reply, typename Cookie>
XcbReply<Reply> Answer(xcb_connection_t* connection, Cookie cookie,
                       Reply* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> reply(fetch(connection, cookie, &error));
    if (error) {
        std::free(error);
        reply.reset();
    }
    return reply;
}

// The class part of WM_CLASS ("instance\0class\0"), read as XGetClassHint does.
wxString ClassName(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8) return wxString();
    const std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                            xcb_get_property_value_length(reply));
    const size_t end = value.find('\0');
    if (end == std::string::npos) return wxString();
    const std::string className = value.substr(end + 1);
    return wxString(className.c_str(), wxConvISO8859_1);  // WM_CLASS is Latin-1 text
}

// One window being read, with the requests sent for it.
struct Reading {
    Platform::WindowFacts facts;
    Platform::WindowFacts* parent = nullptr;  // where it goes when visible with a rectangle
    size_t placedAt = 0;                      // its place in parent->children
    bool desktop = false;
    bool topLevel = false;

    xcb_get_window_attributes_cookie_t attributesCookie{};
    xcb_get_geometry_cookie_t geometryCookie{};
    xcb_translate_coordinates_cookie_t originCookie{};
    xcb_get_property_cookie_t classCookie{};
    xcb_get_property_cookie_t stateCookie{};
    xcb_get_property_cookie_t shadowCookie{};
    xcb_query_tree_cookie_t treeCookie{};

    bool visible = false;
    bool managed = false;   // has WM_STATE: its rectangle is that of its frame
    bool treeRead = false;  // parentWindow, rootWindow and children are known
    xcb_window_t parentWindow = XCB_NONE;
    xcb_window_t rootWindow = XCB_NONE;
    std::vector<xcb_window_t> children;  // bottom of the stacking order first
    bool hasGeometry = false;
    int width = 0, height = 0, border = 0;
    xcb_window_t outer = XCB_NONE;  // the frame, or the window itself
    // The shadow a window drawing its own decorations keeps around itself
    // (_GTK_FRAME_EXTENTS): left out of its rectangles.
    FrameExtents shadow;
};

// Asks for everything about each window at once; TakeOwnFacts reads the answers.
void AskOwnFacts(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t wmState,
                 xcb_atom_t frameExtents, std::vector<Reading>& level) {
    for (Reading& r : level) {
        const xcb_window_t window = r.facts.window;
        if (!r.desktop) {
            r.attributesCookie = xcb_get_window_attributes(connection, window);
            // Only whether it is there: no WM_STATE type or size matters.
            r.stateCookie =
                xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
            r.treeCookie = xcb_query_tree(connection, window);
            if (frameExtents != XCB_NONE)
                r.shadowCookie =
                    xcb_get_property(connection, 0, window, frameExtents, XCB_ATOM_CARDINAL, 0, 4);
        }
        r.geometryCookie = xcb_get_geometry(connection, window);
        r.originCookie = xcb_translate_coordinates(connection, window, root, 0, 0);
        r.classCookie =
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 8192);
    }
}

void TakeOwnFacts(xcb_connection_t* connection, std::vector<Reading>& level) {
    for (Reading& r : level) {
        if (!r.desktop) {
            auto attributes =
                Answer(connection, r.attributesCookie, xcb_get_window_attributes_reply);
            r.visible = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            auto state = Answer(connection, r.stateCookie, xcb_get_property_reply);
            r.managed = state && state->type != XCB_NONE;
            if (auto tree = Answer(connection, r.treeCookie, xcb_query_tree_reply)) {
                r.treeRead = true;
                r.parentWindow = tree->parent;
                r.rootWindow = tree->root;
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                r.children.assign(children, children + xcb_query_tree_children_length(tree.get()));
            }
            if (r.shadowCookie.sequence) {
                auto shadow = Answer(connection, r.shadowCookie, xcb_get_property_reply);
                if (shadow && shadow->type == XCB_ATOM_CARDINAL && shadow->format == 32 &&
                    xcb_get_property_value_length(shadow.get()) == 16) {
                    const auto* v =
                        static_cast<const uint32_t*>(xcb_get_property_value(shadow.get()));
                    r.shadow = FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]),
                                            static_cast<int>(v[2]), static_cast<int>(v[3])};
                }
            }
        }
        auto geometry = Answer(connection, r.geometryCookie, xcb_get_geometry_reply);
        auto origin = Answer(connection, r.originCookie, xcb_translate_coordinates_reply);
        if (geometry && origin && origin->same_screen) {
            r.hasGeometry = true;
            r.width = geometry->width;
            r.height = geometry->height;
            r.border = geometry->border_width;
            r.facts.hasClientRect = true;
            r.facts.clientRect = VisibleWindowPart(
                wxRect(origin->dst_x, origin->dst_y, r.width, r.height), r.shadow);
        }
        auto className = Answer(connection, r.classCookie, xcb_get_property_reply);
        r.facts.className = ClassName(className.get());
    }
}

// The outside of a window: its whole rectangle, border included, and its bounding shape.
struct Outside {
    bool hasRect = false;
    wxRect rect;
    int border = 0;
    std::vector<xcb_rectangle_t> shape;  // relative to the inside of the border; none: unshaped
};

// The requests for a window's outside, sent at once; Take reads their answers.
class OutsideRequest {
public:
    OutsideRequest(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                   bool askShape)
        : askShape(askShape),
          geometry(xcb_get_geometry(connection, window)),
          origin(xcb_translate_coordinates(connection, window, root, 0, 0)) {
        if (!askShape) return;
        extents = xcb_shape_query_extents(connection, window);
        // Asked for together with the extents, though only a shaped window's are used.
        rectangles = xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_BOUNDING);
    }

    Outside Take(xcb_connection_t* connection) const {
        Outside outside;
        auto geometryReply = Answer(connection, geometry, xcb_get_geometry_reply);
        auto originReply = Answer(connection, origin, xcb_translate_coordinates_reply);
        if (geometryReply && originReply && originReply->same_screen) {
            outside.hasRect = true;
            outside.border = geometryReply->border_width;
            outside.rect =
                wxRect(originReply->dst_x - outside.border, originReply->dst_y - outside.border,
                       geometryReply->width + 2 * outside.border,
                       geometryReply->height + 2 * outside.border);
        }
        if (!askShape) return outside;
        auto extentsReply = Answer(connection, extents, xcb_shape_query_extents_reply);
        auto rectanglesReply = Answer(connection, rectangles, xcb_shape_get_rectangles_reply);
        if (extentsReply && extentsReply->bounding_shaped && rectanglesReply) {
            const xcb_rectangle_t* first =
                xcb_shape_get_rectangles_rectangles(rectanglesReply.get());
            outside.shape.assign(
                first, first + xcb_shape_get_rectangles_rectangles_length(rectanglesReply.get()));
        }
        return outside;
    }

private:
    bool askShape;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_shape_query_extents_cookie_t extents{};
    xcb_shape_get_rectangles_cookie_t rectangles{};
};

// The frame of each managed window: its ancestor just below the root. Most are the
// window's parent, found among the root's children; deeper ones are climbed to, one
// generation of all of them at a time.
void FindFrames(xcb_connection_t* connection,
                const std::unordered_map<xcb_window_t, Outside>& frames,
                std::vector<Reading>& level) {
    struct Climb {
        Reading* reading;
        xcb_window_t at;
    };
    std::vector<Climb> climbing;
    for (Reading& r : level) {
        r.outer = r.facts.window;
        if (r.desktop || !r.managed || !r.treeRead) continue;
        if (r.parentWindow == r.rootWindow || r.parentWindow == XCB_NONE) continue;
        if (frames.count(r.parentWindow))
            r.outer = r.parentWindow;
        else
            climbing.push_back({&r, r.parentWindow});
    }
    // Bounded: a window tree is never this deep.
    for (int depth = 0; depth < 64 && !climbing.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        for (Climb& climb : climbing) cookies.push_back(xcb_query_tree(connection, climb.at));
        std::vector<Climb> next;
        for (size_t i = 0; i < climbing.size(); ++i) {
            auto tree = Answer(connection, cookies[i], xcb_query_tree_reply);
            Climb climb = climbing[i];
            if (!tree) continue;  // gone on the way: the window's own rectangle
            if (tree->parent == tree->root || tree->parent == XCB_NONE) {
                climb.reading->outer = climb.at;
                continue;
            }
            climb.at = tree->parent;
            next.push_back(climb);
        }
        climbing.swap(next);
    }
}

// The whole rectangle of each window's frame, and the shape of top-level windows. Frames
// read beforehand are taken from `known`; the rest are asked for now.
void ReadFrames(xcb_connection_t* connection, xcb_window_t root, bool shapeExtension,
                const std::unordered_map<xcb_window_t, Outside>& known,
                std::vector<Reading>& level) {
    std::vector<std::pair<Reading*, OutsideRequest>> requests;
    std::vector<std::pair<Reading*, Outside>> outsides;
    for (Reading& r : level) {
        if (!r.desktop && !r.visible) continue;
        const bool askShape = r.topLevel && shapeExtension;
        auto found = known.find(r.outer);
        if (found != known.end()) {
            outsides.emplace_back(&r, found->second);
        } else if (r.outer == r.facts.window && !askShape) {
            // The window itself, whose answers are in already.
            Outside own;
            own.hasRect = r.hasGeometry;
            own.border = r.border;
            own.rect = wxRect(r.facts.clientRect.x - r.shadow.left - r.border,
                              r.facts.clientRect.y - r.shadow.top - r.border,
                              r.width + 2 * r.border, r.height + 2 * r.border);
            outsides.emplace_back(&r, own);
        } else {
            requests.emplace_back(&r, OutsideRequest(connection, root, r.outer, askShape));
        }
    }
    for (auto& [reading, request] : requests)
        outsides.emplace_back(reading, request.Take(connection));
    for (auto& [reading, outside] : outsides) {
        Platform::WindowFacts& facts = reading->facts;
        facts.hasRect = outside.hasRect;
        if (!outside.hasRect) continue;
        facts.rect = VisibleWindowPart(outside.rect, reading->shadow);
        if (!reading->topLevel || outside.shape.empty()) continue;
        // Shape rectangles are relative to the inside of the border; ours to its outside,
        // less the shadow left out.
        const int shiftX = outside.border - (facts.rect.x - outside.rect.x);
        const int shiftY = outside.border - (facts.rect.y - outside.rect.y);
        for (const xcb_rectangle_t& part : outside.shape)
            facts.shape.Union(part.x + shiftX, part.y + shiftY, part.width, part.height);
        facts.shapeKind = outside.shape.size() == 1 ? Platform::ShapeKind::SimpleShape
                                                    : Platform::ShapeKind::ComplexShape;
    }
}

}  // namespace

Platform::WindowFacts X11Platform::ReadWindowTree() {
    Display* display = XDisplay();
    if (!display) return Platform::ReadWindowTree();
    xcb_connection_t* connection = XGetXCBConnection(display);
    const xcb_window_t root = DefaultRootWindow(display);
    const xcb_atom_t wmState = XInternAtom(display, "WM_STATE", False);
    const xcb_atom_t frameExtents = XInternAtom(display, "_GTK_FRAME_EXTENTS", True);
    const xcb_atom_t stackingList = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", True);
    const bool shapeExtension = ServerExtensions().shape;

    // First trip: the desktop, the window manager's stacking list and the root's children
    // (the frames, and the windows nobody manages).
    std::vector<Reading> level(1);
    level[0].facts.window = root;
    level[0].desktop = true;
    AskOwnFacts(connection, root, wmState, frameExtents, level);
    xcb_get_property_cookie_t listCookie{};
    if (stackingList != None)
        listCookie =
            xcb_get_property(connection, 0, root, stackingList, XCB_ATOM_WINDOW, 0, 1 << 16);
    const xcb_query_tree_cookie_t rootTreeCookie = xcb_query_tree(connection, root);
    TakeOwnFacts(connection, level);
    std::vector<WindowHandle> topLevel;
    if (stackingList != None) {
        auto list = Answer(connection, listCookie, xcb_get_property_reply);
        if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
            const auto* windows =
                static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
            // Bottom of the stacking order first in the list; top first here.
            topLevel.assign(
                std::reverse_iterator(windows + xcb_get_property_value_length(list.get()) / 4),
                std::reverse_iterator(windows));
        }
    }
    std::vector<xcb_window_t> rootChildren;
    if (auto rootTree = Answer(connection, rootTreeCookie, xcb_query_tree_reply)) {
        const xcb_window_t* children = xcb_query_tree_children(rootTree.get());
        rootChildren.assign(children, children + xcb_query_tree_children_length(rootTree.get()));
    }
    // Without an EWMH window manager the top-level windows are found the slow way.
    if (topLevel.empty()) topLevel = TopLevelWindows();
    std::unordered_map<xcb_window_t, Outside> frames;
    FindFrames(connection, frames, level);
    ReadFrames(connection, root, shapeExtension, frames, level);
    WindowFacts desktop = std::move(level[0].facts);

    // Second trip: the top-level windows together with the outside of every frame.
    level.clear();
    for (WindowHandle window : topLevel) {
        Reading r;
        r.facts.window = window;
        r.parent = &desktop;
        r.topLevel = true;
        level.push_back(std::move(r));
    }
    AskOwnFacts(connection, root, wmState, frameExtents, level);
    std::vector<OutsideRequest> frameRequests;
    for (xcb_window_t frame : rootChildren)
        frameRequests.emplace_back(connection, root, frame, shapeExtension);
    for (size_t i = 0; i < rootChildren.size(); ++i)
        frames.emplace(rootChildren[i], frameRequests[i].Take(connection));
    // One depth of the tree at a time: the top-level windows, their children, and so on;
    // below the top level a trip for each depth.
    for (bool first = true; !level.empty(); first = false) {
        if (!first) AskOwnFacts(connection, root, wmState, frameExtents, level);
        TakeOwnFacts(connection, level);
        FindFrames(connection, frames, level);
        ReadFrames(connection, root, shapeExtension, frames, level);
        std::vector<Reading> kept;
        for (Reading& r : level) {
            if (!r.visible || !r.facts.hasRect) continue;
            r.placedAt = r.parent->children.size();
            r.parent->children.push_back(std::move(r.facts));
            kept.push_back(std::move(r));
        }
        // The parents' lists are complete now, so their elements stay where they are.
        std::vector<Reading> next;
        for (Reading& r : kept) {
            WindowFacts& placed = r.parent->children[r.placedAt];
            for (auto child = r.children.rbegin(); child != r.children.rend(); ++child) {
                Reading c;
                c.facts.window = *child;
                c.parent = &placed;
                next.push_back(std::move(c));
            }
        }
        level.swap(next);
    }
    return desktop;
}

}  // namespace platform
