// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/Windows.h"

#include "platform/x11/Xcb.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <deque>
#include <vector>
#include <string>

namespace platform::x11 {

namespace {

// Answers questions about windows over the X connection that Qt holds: which one lies at a point,
// where it is and whether it can be seen. The WM_STATE property marks a client window and ties the
// code together: windowFromPoint() descends to the deepest window and maps a frame to its client,
// while windowRect() climbs from a client to its frame. The answers come from separate requests to
// the server, and a window can vanish between two of them, so the helpers report a failed reply as
// 0, false or no value and their callers carry that on.
QNativeInterface::QX11Application* x11App()
{
    auto* app = qGuiApp;
    if (app == nullptr)
        return nullptr;
    // Qt gives null here when it runs on a platform other than X11, and connection() and display()
    // then return null too.
    return app->nativeInterface<QNativeInterface::QX11Application>();
}

xcb_atom_t wmStateAtom(xcb_connection_t* c)
{
    // The atom is kept for the life of the process. A failed lookup leaves it None, so the next
    // call asks again.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE)
        atom = internAtom(c, "WM_STATE");
    return atom;
}

struct Geometry {
    Rect inside;  // the window's own area, in screen coordinates
    int border = 0;
};

// The window's inside in screen coordinates and its border width.
std::optional<Geometry> geometryOf(xcb_connection_t* c, WindowId w)
{
    const WindowId root = rootWindow();
    auto geometryCookie = xcb_get_geometry(c, w);
    // Both requests go out before either reply is awaited, which saves a round trip. The
    // translation is needed because the geometry reply gives a position relative to the parent
    // only.
    auto translateCookie = xcb_translate_coordinates(c, w, root, 0, 0);
    auto g = reply(c, geometryCookie, &xcb_get_geometry_reply);
    auto t = reply(c, translateCookie, &xcb_translate_coordinates_reply);
    if (!g || !t)
        return std::nullopt;
    Geometry result;
    // Right and bottom are exclusive: an origin at 100,50 with size 300 by 200 gives
    // 100,50,400,250.
    result.inside = Rect{t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
    result.border = g->border_width;
    return result;
}

struct Tree {
    // The root has no parent, so 0 here means the top of a tree.
    WindowId parent = 0;
    std::vector<WindowId> children;  // bottom to top
};

std::optional<Tree> treeOf(xcb_connection_t* c, WindowId w)
{
    auto r = reply(c, xcb_query_tree(c, w), &xcb_query_tree_reply);
    if (!r)
        return std::nullopt;
    Tree tree;
    tree.parent = r->parent;
    const xcb_window_t* kids = xcb_query_tree_children(r.get());
    // The child list lies inside the reply, so it is copied before the reply is freed.
    tree.children.assign(kids, kids + xcb_query_tree_children_length(r.get()));
    return tree;
}

bool hasWmState(xcb_connection_t* c, WindowId w)
{
    const xcb_atom_t atom = wmStateAtom(c);
    if (atom == XCB_ATOM_NONE)
        return false;
    // A length of 0 fetches no data; the type alone tells whether the property exists.
    auto r = reply(c, xcb_get_property(c, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), &xcb_get_property_reply);
    return r && r->type != XCB_ATOM_NONE;
}

// The widths of a window's four sides as a property of four CARDINALs gives them (left, right,
// top, bottom); nullopt when the window has no such property or it holds something else.
struct Sides {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

std::optional<Sides> sidesProperty(xcb_connection_t* c, WindowId w, const char* name)
{
    const xcb_atom_t atom = internAtom(c, name, true);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;  // nobody on this server has ever set it
    auto r = reply(c, xcb_get_property(c, 0, w, atom, XCB_ATOM_CARDINAL, 0, 4), &xcb_get_property_reply);
    if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32 || xcb_get_property_value_length(r.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    constexpr uint32_t plausible = 4096;  // wider sides are nonsense, not a frame
    for (int i = 0; i < 4; ++i) {
        if (v[i] > plausible)
            return std::nullopt;
    }
    return Sides{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
}

Rect grown(const Rect& r, const Sides& by)
{
    return Rect{r.left - by.left, r.top - by.top, r.right + by.right, r.bottom + by.bottom};
}

Rect shrunk(const Rect& r, const Sides& by)
{
    Rect inner{r.left + by.left, r.top + by.top, r.right - by.right, r.bottom - by.bottom};
    return inner.isEmpty() ? r : inner;  // sides that leave nothing are not believed
}

Rect intersected(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? a : r;
}

// A client's own window without the shadow it draws around itself (a program that decorates
// its own window says how wide the shadow is in _GTK_FRAME_EXTENTS).
Rect withoutClientShadow(xcb_connection_t* c, WindowId client, const Rect& inside)
{
    const auto shadow = sidesProperty(c, client, "_GTK_FRAME_EXTENTS");
    return shadow ? shrunk(inside, *shadow) : inside;
}

bool viewable(xcb_connection_t* c, WindowId w)
{
    auto r = reply(c, xcb_get_window_attributes(c, w), &xcb_get_window_attributes_reply);
    // Viewable means that the window and all its ancestors are mapped, so a window inside an
    // unmapped parent fails.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The client window inside a frame: the first viewable window with WM_STATE, breadth first, as
// a window manager nests it (frame, maybe a plate, then the client). 0 when there is none.
WindowId clientInside(xcb_connection_t* c, WindowId frame)
{
    // The frame itself is tested first, so a top-level that carries WM_STATE is its own answer.
    std::deque<WindowId> queue{frame};
    int visited = 0;
    constexpr int maxVisited = 512;  // decorations run to dozens of windows; this is ample
    while (!queue.empty() && visited < maxVisited) {
        const WindowId w = queue.front();
        queue.pop_front();
        ++visited;
        if (hasWmState(c, w) && viewable(c, w))
            return w;
        // A window that vanished has no tree and is passed over; the search goes on with the rest
        // of the queue.
        if (auto tree = treeOf(c, w))
            queue.insert(queue.end(), tree->children.begin(), tree->children.end());
    }
    return 0;
}

// One pass of the descent from the root to the deepest window at `p`; 0 when a window on the
// way vanished.
WindowId deepestAt(xcb_connection_t* c, Point p)
{
    const WindowId root = rootWindow();
    WindowId current = root;
    // The bound ends the loop even if the tree keeps changing; at 64 levels the window reached so
    // far is the answer.
    for (int depth = 0; depth < 64; ++depth) {
        // The point stays in root coordinates at each level, and the reply names the child of
        // `current` that contains it.
        auto t = reply(
            c, xcb_translate_coordinates(c, root, current, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)),
            &xcb_translate_coordinates_reply);
        if (!t)
            return 0;
        if (t->child == XCB_WINDOW_NONE)
            return current;
        current = t->child;
    }
    return current;
}

// Maps a frame or decoration window to its client; a window inside a client (or the client
// itself) stays as it is.
WindowId mapToClient(xcb_connection_t* c, WindowId deepest)
{
    const WindowId root = rootWindow();
    WindowId w = deepest;
    // The climb looks for WM_STATE on the window or an ancestor. Reaching the root without it
    // means a frame, a decoration or a window that is not managed.
    while (w != 0 && w != root) {
        if (hasWmState(c, w))
            return deepest;  // the client itself or one of its own children
        auto tree = treeOf(c, w);
        if (!tree)
            return 0;
        w = tree->parent;
    }
    if (deepest == root)
        return root;
    const WindowId top = topLevelAncestor(deepest);
    // 0 tells windowFromPoint() to try again, as the tree changed during the climb.
    if (top == 0)
        return 0;
    const WindowId client = clientInside(c, top);
    // A top-level without a client inside, such as a popup menu, leaves the deepest window as the
    // answer.
    return client != 0 ? client : deepest;
}

}  // namespace

xcb_atom_t internAtom(xcb_connection_t* c, std::string_view name, bool onlyIfExists)
{
    // The length is passed along, so the name needs no terminating zero.
    auto r = reply(c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<uint16_t>(name.size()), name.data()),
                   &xcb_intern_atom_reply);
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_connection_t* connection()
{
    auto* app = x11App();
    return app != nullptr ? app->connection() : nullptr;
}

_XDisplay* display()
{
    auto* app = x11App();
    return app != nullptr ? app->display() : nullptr;
}

int defaultScreenNumber()
{
    Display* d = display();
    return d != nullptr ? XDefaultScreen(d) : 0;
}

xcb_screen_t* defaultScreen()
{
    xcb_connection_t* c = connection();
    if (c == nullptr || display() == nullptr)
        return nullptr;
    // The number counts down as the screens go by: for screen 1 the first step lowers it to 0 and
    // the second matches.
    int number = defaultScreenNumber();
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
        if (number-- == 0)
            return it.data;
    }
    return nullptr;
}

const xcb_visualtype_t* rootVisual(const xcb_screen_t* screen)
{
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            // The root visual is known only by its id, so the visuals of each depth are searched
            // for it. `screen` must not be null.
            if (v.data->visual_id == screen->root_visual)
                return v.data;
        }
    }
    return nullptr;
}

WindowId rootWindow()
{
    xcb_screen_t* s = defaultScreen();
    return s != nullptr ? s->root : 0;
}

Rect screenRect()
{
    xcb_screen_t* s = defaultScreen();
    if (s == nullptr)
        return {};
    return Rect{0, 0, s->width_in_pixels, s->height_in_pixels};
}

Point pointerPosition()
{
    xcb_connection_t* c = connection();
    const WindowId root = rootWindow();
    if (c == nullptr || root == 0)
        return {};
    auto r = reply(c, xcb_query_pointer(c, root), &xcb_query_pointer_reply);
    if (!r)
        return {};
    return Point{r->root_x, r->root_y};
}

std::optional<Point> pointerOnScreen()
{
    xcb_connection_t* c = connection();
    const WindowId root = rootWindow();
    if (c == nullptr || root == 0)
        return std::nullopt;
    auto r = reply(c, xcb_query_pointer(c, root), &xcb_query_pointer_reply);
    if (!r || r->same_screen == 0)
        return std::nullopt;
    return Point{r->root_x, r->root_y};
}

WindowId windowFromPoint(Point p)
{
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return 0;
    // A window that vanishes during the descent makes that pass fail; the next one sees the
    // tree without it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const WindowId deepest = deepestAt(c, p);
        if (deepest == 0)
            continue;
        const WindowId mapped = mapToClient(c, deepest);
        if (mapped != 0)
            return mapped;
    }
    // After three failed passes the root stands in for the answer, so a restless tree does not
    // look like a missing connection.
    return rootWindow();
}

WindowId topLevelAncestor(WindowId w)
{
    xcb_connection_t* c = connection();
    const WindowId root = rootWindow();
    if (c == nullptr || w == 0 || w == root)
        return 0;
    for (int depth = 0; depth < 64; ++depth) {
        auto tree = treeOf(c, w);
        if (!tree)
            return 0;
        // A direct child of the root is the top-level, so a window already there is returned
        // unchanged.
        if (tree->parent == root)
            return w;
        // A parent of 0 before the default root was met means that `w` is the root of another
        // screen.
        if (tree->parent == 0)
            return 0;
        w = tree->parent;
    }
    return 0;
}

WindowId clientWindowOf(WindowId w)
{
    xcb_connection_t* c = connection();
    const WindowId root = rootWindow();
    if (c == nullptr)
        return 0;
    for (int depth = 0; depth < 64 && w != 0 && w != root; ++depth) {
        if (hasWmState(c, w))
            return w;
        auto tree = treeOf(c, w);
        if (!tree)
            return 0;
        w = tree->parent;
    }
    return 0;
}

bool isClientWindow(WindowId w)
{
    xcb_connection_t* c = connection();
    return c != nullptr && w != 0 && hasWmState(c, w);
}

std::optional<Rect> windowRect(WindowId w)
{
    xcb_connection_t* c = connection();
    if (c == nullptr || w == 0)
        return std::nullopt;
    const bool client = w != rootWindow() && hasWmState(c, w);
    const WindowId measured = client ? topLevelAncestor(w) : w;
    if (measured == 0)
        return std::nullopt;
    auto g = geometryOf(c, measured);
    if (!g)
        return std::nullopt;
    const Rect outer{g->inside.left - g->border, g->inside.top - g->border, g->inside.right + g->border,
                     g->inside.bottom + g->border};
    if (!client)
        return outer;
    // What the frame shows: the client without its own shadow, with the sides the window
    // manager draws around it (_NET_FRAME_EXTENTS, which leaves out a frame's invisible resize
    // borders), within the frame window. Without the property the frame window is the frame.
    const auto frameSides = sidesProperty(c, w, "_NET_FRAME_EXTENTS");
    const bool ownShadow = sidesProperty(c, w, "_GTK_FRAME_EXTENTS").has_value();
    if (!frameSides && !ownShadow)
        return outer;
    auto inside = geometryOf(c, w);
    if (!inside)
        return std::nullopt;
    const Rect visible = withoutClientShadow(c, w, inside->inside);
    return intersected(frameSides ? grown(visible, *frameSides) : visible, outer);
}

std::optional<Rect> clientRect(WindowId w)
{
    xcb_connection_t* c = connection();
    if (c == nullptr || w == 0)
        return std::nullopt;
    auto g = geometryOf(c, w);
    if (!g)
        return std::nullopt;
    if (w != rootWindow() && hasWmState(c, w))
        return withoutClientShadow(c, w, g->inside);
    return g->inside;
}

bool isViewable(WindowId w)
{
    xcb_connection_t* c = connection();
    return c != nullptr && w != 0 && viewable(c, w);
}

bool isViewableWithFrame(WindowId w)
{
    xcb_connection_t* c = connection();
    if (c == nullptr || w == 0 || !viewable(c, w))
        return false;
    const WindowId top = topLevelAncestor(w);
    return top != 0 && viewable(c, top);
}

bool windowManagerRunning()
{
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return false;
    // A window manager holds the selection named after its screen, WM_S0 for screen 0, so an owner
    // means that one is running.
    const xcb_atom_t atom = internAtom(c, "WM_S" + std::to_string(defaultScreenNumber()));
    if (atom == XCB_ATOM_NONE)
        return false;
    auto r = reply(c, xcb_get_selection_owner(c, atom), &xcb_get_selection_owner_reply);
    return r && r->owner != XCB_WINDOW_NONE;
}

bool isWindow(WindowId w)
{
    xcb_connection_t* c = connection();
    if (c == nullptr || w == 0)
        return false;
    // The geometry itself is not used: a reply proves that the id exists, and an error yields
    // null.
    return reply(c, xcb_get_geometry(c, w), &xcb_get_geometry_reply) != nullptr;
}

WindowId activeWindow()
{
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return 0;
    const xcb_atom_t atom = internAtom(c, "_NET_ACTIVE_WINDOW", true);
    if (atom == XCB_ATOM_NONE)
        return 0;
    auto r = reply(c, xcb_get_property(c, 0, rootWindow(), atom, XCB_ATOM_WINDOW, 0, 1), &xcb_get_property_reply);
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return 0;
    const WindowId w = *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
    return isWindow(w) ? w : 0;
}

}  // namespace platform::x11
