// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/Grab.h"

#include "platform/pixels/Channel.h"
#include "platform/x11/Windows.h"
#include "platform/x11/Xcb.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

namespace platform::x11 {

namespace {

// Copies a rectangle of the X root window into an image the caller has allocated, and lists the
// colours of a PseudoColor screen. grabRootRect clips the rectangle and checks that the root can
// be read, then tries shared memory, a plain image request and at last the separate top-level
// windows. Pixels from each of these sources pass through convertInto, which turns the server's
// layout into RGB32 or 8-bit cell numbers. The shared segment and the answer about the root are
// statics tied to the current connection and have no lock, so calls must not overlap.
template <typename T>
using Reply = XcbPtr<T>;

struct Connection {
    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;
};

// Gives both pointers or neither, so callers need to test only conn.
Connection connectionAndScreen()
{
    Connection c{connection(), defaultScreen()};
    if (c.conn == nullptr || c.screen == nullptr) {
        return {};
    }
    return c;
}

// Depth counts the meaningful bits, while the format tells how many bits a pixel takes in memory:
// depth 24 is commonly stored in 32. The result points into the connection's own setup data, so it
// must not be freed or kept beyond the connection.
const xcb_format_t* formatOf(xcb_connection_t* conn, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(conn);
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            return f.data;
        }
    }
    return nullptr;
}

// The smallest grab whose segment becomes its image (and the smallest segment made).
constexpr std::size_t kHandOverBytes = std::size_t{1} << 20;

// A shared memory segment attached to the server on one connection.
struct Segment {
    xcb_connection_t* conn = nullptr;
    std::uint8_t* addr = nullptr;
    std::size_t size = 0;
    xcb_shm_seg_t seg = 0;
};

// Segments whose images were let go, on any thread, kept attached for the next grab. It is never
// destroyed: an image may be let go after the program's statics are.
class ReturnedSegments {
public:
    void give(const Segment& s)
    {
        const std::lock_guard lock(m_mutex);
        m_segments.push_back(s);
    }

    // One of at least `bytes` on `conn`, if any was returned; the others beyond a few are
    // detached and let go, as are those of a connection no longer used.
    std::optional<Segment> take(xcb_connection_t* conn, std::size_t bytes)
    {
        std::vector<Segment> segments;
        {
            const std::lock_guard lock(m_mutex);
            segments.swap(m_segments);
        }
        std::optional<Segment> found;
        std::vector<Segment> kept;
        for (const Segment& s : segments) {
            if (s.conn == conn && !found && s.size >= bytes) {
                found = s;
            } else if (s.conn == conn && kept.size() < kKept) {
                kept.push_back(s);
            } else {
                if (s.conn == conn) {
                    xcb_shm_detach(conn, s.seg);
                }
                shmdt(s.addr);
            }
        }
        const std::lock_guard lock(m_mutex);
        m_segments.insert(m_segments.end(), kept.begin(), kept.end());
        return found;
    }

private:
    static constexpr std::size_t kKept = 2;
    std::mutex m_mutex;
    std::vector<Segment> m_segments;
};

ReturnedSegments& returnedSegments()
{
    static auto* returned =
        new ReturnedSegments;  // NOLINT(cppcoreguidelines-owning-memory): never destroyed, see above
    return *returned;
}

// The shared memory segment the grabs read into; it grows to the largest grab so far. A grab of
// 32-bit pixels may hand the segment over to its image (handOver), which then owns it until it is
// let go, when the segment comes back for a later grab.
class SharedSegment {
public:
    ~SharedSegment()
    {
        if (m_current.addr != nullptr) {
            shmdt(m_current.addr);
        }
    }

    // The segment, at least `bytes` large, attached to `conn`; null when MIT-SHM cannot be used.
    std::uint8_t* get(xcb_connection_t* conn, std::size_t bytes, xcb_shm_seg_t& seg)
    {
        if (conn != m_conn) {
            // A new connection (a new application object): forget the old attachment.
            release(nullptr);
            m_conn = conn;
            m_broken = false;
        }
        if (m_broken) {
            return nullptr;
        }
        if (m_current.addr != nullptr && m_current.size >= bytes) {
            seg = m_current.seg;
            return m_current.addr;
        }
        if (std::optional<Segment> back = returnedSegments().take(conn, bytes)) {
            release(conn);
            m_current = *back;
            seg = m_current.seg;
            return m_current.addr;
        }
        release(conn);
        const auto* ext = xcb_get_extension_data(conn, &xcb_shm_id);
        if (ext == nullptr || ext->present == 0) {
            m_broken = true;
            return nullptr;
        }
        const std::size_t size = std::max<std::size_t>(bytes, kHandOverBytes);
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0) {
            m_broken = true;
            return nullptr;
        }
        void* addr = shmat(id, nullptr, 0);
        if (addr == reinterpret_cast<void*>(-1)) {  // NOLINT(performance-no-int-to-ptr): shmat's failure value
            shmctl(id, IPC_RMID, nullptr);
            m_broken = true;
            return nullptr;
        }
        const xcb_shm_seg_t newSeg = xcb_generate_id(conn);
        Reply<xcb_generic_error_t> error(
            xcb_request_check(conn, xcb_shm_attach_checked(conn, newSeg, static_cast<std::uint32_t>(id), 0)));
        // Once the server holds it (or failed to), the segment goes when the last user detaches.
        shmctl(id, IPC_RMID, nullptr);
        logDroppedError(error.get());
        if (error) {
            shmdt(addr);
            m_broken = true;
            return nullptr;
        }
        m_current = {conn, static_cast<std::uint8_t*>(addr), size, newSeg};
        seg = m_current.seg;
        return m_current.addr;
    }

    // An image of `w` × `h` 32-bit pixels, `stride` bytes a row, over the current segment, which
    // the image now owns; the next grab reads into another.
    QImage handOver(int w, int h, qsizetype stride, QImage::Format format)
    {
        auto* owned = new Segment(m_current);  // NOLINT(cppcoreguidelines-owning-memory): freed by the image's cleanup
        m_current = {};
        return QImage(
            owned->addr, w, h, stride, format,
            [](void* info) {
                std::unique_ptr<Segment> s(static_cast<Segment*>(info));
                returnedSegments().give(*s);
            },
            owned);
    }

    // Stops using MIT-SHM on this connection after a failed read.
    void markBroken() { m_broken = true; }

private:
    void release(xcb_connection_t* conn)
    {
        if (m_current.addr == nullptr) {
            return;
        }
        if (conn != nullptr) {
            xcb_shm_detach(conn, m_current.seg);
        }
        shmdt(m_current.addr);
        m_current = {};
    }

    xcb_connection_t* m_conn = nullptr;
    Segment m_current;
    // Set by a failed set-up or read and cleared only for a new connection, so a server without
    // usable shared memory is not asked again at each grab.
    bool m_broken = false;
};

// Created at the first call and kept until the program exits.
SharedSegment& segment()
{
    static SharedSegment s;
    return s;
}

using platform::pixels::Channel;
using platform::pixels::channelOf;
using platform::pixels::expand;

// The colours of the colormap cells 0 .. n − 1 as 0xFFRRGGBB.
std::vector<QRgb> colormapColors(xcb_connection_t* conn, xcb_colormap_t colormap, std::size_t n)
{
    std::vector<std::uint32_t> pixels(n);
    for (std::size_t k = 0; k < n; ++k) {
        pixels[k] = static_cast<std::uint32_t>(k);
    }
    Reply<xcb_query_colors_reply_t> reply(xcb_query_colors_reply(
        conn, xcb_query_colors(conn, colormap, static_cast<std::uint32_t>(n), pixels.data()), nullptr));
    // Starting from black keeps the size at n even when the query fails or returns fewer colours,
    // so callers may index every cell they asked for.
    std::vector<QRgb> colors(n, qRgb(0, 0, 0));
    if (reply) {
        const xcb_rgb_t* rgb = xcb_query_colors_colors(reply.get());
        const auto got = std::min<std::size_t>(n,
                                               static_cast<std::size_t>(xcb_query_colors_colors_length(reply.get())));
        for (std::size_t k = 0; k < got; ++k) {
            // X gives 16 bits per channel and the upper byte is kept: 0xFFFF becomes 255, 0x8000
            // becomes 128.
            colors[k] = qRgb(rgb[k].red >> 8, rgb[k].green >> 8, rgb[k].blue >> 8);
        }
    }
    return colors;
}

// Copies a Z-pixmap image of `w` × `h` pixels into `target` at (dx, dy).
void convertInto(const Connection& c, const std::uint8_t* data, std::size_t dataBytes, int w, int h, std::uint8_t depth,
                 QImage& target, int dx, int dy)
{
    const xcb_format_t* format = formatOf(c.conn, depth);
    const xcb_visualtype_t* visual = rootVisual(c.screen);
    // Without the format or the visual the bytes cannot be interpreted, and the target stays as it
    // was. The caller must also make sure that the block at (dx, dy) fits in the target, as
    // nothing below checks it.
    if (format == nullptr || visual == nullptr) {
        return;
    }
    const int bpp = format->bits_per_pixel;
    const int pad = format->scanline_pad;
    // Rows are padded to a multiple of scanline_pad bits. Five pixels of 24 bits with a pad of 32
    // make 120 bits, rounded up to 128, so a row takes 16 bytes.
    const std::size_t stride = static_cast<std::size_t>((static_cast<std::int64_t>(w) * bpp + pad - 1) / pad * pad / 8);
    if (dataBytes < stride * static_cast<std::size_t>(h)) {
        // A short reply leaves rows unread: they are black, not what the memory held.
        target.fill(target.format() == QImage::Format_Indexed8 ? static_cast<uint>(c.screen->black_pixel & 0xFF)
                                                               : qRgb(0, 0, 0));
    }
    const bool msbFirst = xcb_get_setup(c.conn)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const bool indexedScreen = visual->_class == XCB_VISUAL_CLASS_PSEUDO_COLOR ||
                               visual->_class == XCB_VISUAL_CLASS_STATIC_COLOR ||
                               visual->_class == XCB_VISUAL_CLASS_GRAY_SCALE ||
                               visual->_class == XCB_VISUAL_CLASS_STATIC_GRAY;
    const bool toIndexed = target.format() == QImage::Format_Indexed8;
    const Channel r = channelOf(visual->red_mask);
    const Channel g = channelOf(visual->green_mask);
    const Channel b = channelOf(visual->blue_mask);
    // With this layout the server's words already read as 0xRRGGBB on a little-endian host, so
    // whole words can be copied without taking channels apart.
    const bool fast32 = bpp == 32 && !msbFirst && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                        visual->blue_mask == 0xFF && !toIndexed;
    std::vector<QRgb> lookup;
    // The colours are fetched once per call rather than per pixel. Depth 4 gives 16 cells and
    // depth 8 gives 256, which is also the ceiling for greater depths.
    if (indexedScreen && !toIndexed) {
        lookup = colormapColors(c.conn, c.screen->default_colormap, std::size_t{1} << std::min(depth, std::uint8_t{8}));
    }

    // Returns the raw pixel value, not a colour: a colormap cell number or channel bits still to
    // be separated by the masks. It captures bpp and the byte order, so only the row and column
    // vary.
    auto pixelAt = [&](const std::uint8_t* row, int x) -> std::uint32_t {
        switch (bpp) {
        case 8:
            return row[x];
        case 16: {
            // The bytes 1F F8 with the least significant first give 0xF81F; with masks F800, 07E0
            // and 001F that is full red and blue without green.
            const std::uint8_t* p = row + 2 * x;
            return msbFirst ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
        }
        case 24: {
            const std::uint8_t* p = row + 3 * x;
            return msbFirst ? (std::uint32_t{p[0]} << 16 | p[1] << 8 | p[2])
                            : (std::uint32_t{p[2]} << 16 | p[1] << 8 | p[0]);
        }
        case 32: {
            std::uint32_t v = 0;
            // memcpy reads the word without requiring an aligned address.
            std::memcpy(&v, row + 4 * x, 4);
            return msbFirst ? __builtin_bswap32(v) : v;
        }
        default: {
            // Fewer than 8 bits per pixel: packed within bytes.
            const int bit = x * bpp;
            // For 4 bits per pixel and x = 3, bit is 12, so the pixel lies in byte 1. The shift is
            // 4 with the least significant first (upper half) and 0 with the most significant
            // first (lower half).
            const int shift = msbFirst ? 8 - bpp - bit % 8 : bit % 8;
            return (row[bit / 8] >> shift) & ((1u << bpp) - 1);
        }
        }
    };

    for (int y = 0; y < h; ++y) {
        // Stops at the first row that is not wholly there: with a stride of 16 and 40 bytes, rows
        // 0 and 1 are converted and row 2, which would end at 48, is not. The rows left out keep
        // the black filled in above.
        if (stride * static_cast<std::size_t>(y + 1) > dataBytes) {
            break;
        }
        const std::uint8_t* row = data + stride * static_cast<std::size_t>(y);
        if (fast32) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const void*>(row));
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<void*>(target.scanLine(dy + y))) + dx;
            for (int x = 0; x < w; ++x) {
                // The top byte of a depth 24 pixel is padding with no defined value, while RGB32
                // expects 0xFF there.
                out[x] = in[x] | 0xFF000000u;
            }
            continue;
        }
        if (toIndexed) {
            std::uint8_t* out = target.scanLine(dy + y) + dx;
            for (int x = 0; x < w; ++x) {
                // Cell numbers are stored as they are, without looking up colours. No colour table
                // is set here.
                out[x] = static_cast<std::uint8_t>(pixelAt(row, x));
            }
            continue;
        }
        auto* out = reinterpret_cast<QRgb*>(static_cast<void*>(target.scanLine(dy + y))) + dx;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = pixelAt(row, x);
            if (indexedScreen) {
                // A value beyond the fetched cells turns black instead of reading past the table.
                out[x] = v < lookup.size() ? lookup[v] : qRgb(0, 0, 0);
            } else {
                out[x] = qRgb(static_cast<int>(expand(r, v)), static_cast<int>(expand(g, v)),
                              static_cast<int>(expand(b, v)));
            }
        }
    }
}

// Sets the alpha byte of `pixels` 0x00RRGGBB words at `data` (page aligned), 32 bytes a step.
void setOpaque(std::uint8_t* data, std::size_t pixels)
{
    using Block = std::uint32_t __attribute__((vector_size(32)));
    constexpr std::size_t kPerBlock = sizeof(Block) / 4;
    const Block alpha = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u,
                         0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    std::size_t k = 0;
    for (; k + kPerBlock <= pixels; k += kPerBlock) {
        Block b;
        std::memcpy(&b, data + 4 * k, sizeof b);
        b |= alpha;
        std::memcpy(data + 4 * k, &b, sizeof b);
    }
    for (; k < pixels; ++k) {
        std::uint32_t v = 0;
        std::memcpy(&v, data + 4 * k, 4);
        v |= 0xFF000000u;
        std::memcpy(data + 4 * k, &v, 4);
    }
}

// Whether a Z-pixmap read of depth `depth`, `w` × `h` pixels in `dataBytes`, holds exactly
// `w` × `h` 0x00RRGGBB words in this machine's order, rows following each other.
bool readsAsRgb32(const Connection& c, std::uint8_t depth, int w, int h, std::size_t dataBytes)
{
    const xcb_format_t* format = formatOf(c.conn, depth);
    const xcb_visualtype_t* visual = rootVisual(c.screen);
    return format != nullptr && visual != nullptr && format->bits_per_pixel == 32 && format->scanline_pad == 32 &&
           dataBytes >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 &&
           xcb_get_setup(c.conn)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
           std::endian::native == std::endian::little && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
           visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

}  // namespace

// Tries the real set-up instead of only asking for the extension. The segment made for this
// one-byte request is kept, so the next grab can use it; a failure likewise holds for the rest of
// the connection.
bool sharedMemoryAvailable()
{
    const Connection c = connectionAndScreen();
    if (c.conn == nullptr) {
        return false;
    }
    xcb_shm_seg_t seg = 0;
    return segment().get(c.conn, 1, seg) != nullptr;
}

namespace {

// Where the root cannot be read (a rootless Xwayland, where each top-level keeps its own pixels
// and the compositor shows them), what X11 can see of `part` is put together from the viewable
// top-level windows, bottom first, over black. The rest of the screen belongs to the desktop and
// stays black. False when no window lies under `part` or none could be read.
bool grabFromTopLevels(const Connection& c, const QRect& rect, const QRect& part, QImage& target)
{
    // Pieces are copied as 4-byte pixels below, which an indexed target could not take.
    if (target.format() != QImage::Format_RGB32) {
        return false;
    }
    const auto tree = reply(c.conn, xcb_query_tree(c.conn, c.screen->root), xcb_query_tree_reply);
    if (!tree) {
        return false;
    }
    // The server lists children from the bottom of the stack to the top, so copying them in this
    // order lets upper windows cover lower ones.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Put together in a separate image, so that every return of false leaves the target unchanged.
    QImage composed(target.size(), QImage::Format_RGB32);
    if (composed.isNull()) {
        return false;
    }
    composed.fill(qRgb(0, 0, 0));
    bool read = false;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t window = children[i];
        const auto attributes = reply(c.conn, xcb_get_window_attributes(c.conn, window),
                                      xcb_get_window_attributes_reply);
        // Only viewable windows have pixels to read, and an input-only window has none at all;
        // asking for its image would be an error.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            continue;
        }
        const auto geometry = reply(c.conn, xcb_get_geometry(c.conn, window), xcb_get_geometry_reply);
        if (!geometry) {
            continue;
        }
        // The geometry gives the outer corner of the border, while image coordinates start inside
        // it: x = 100 with a border of 2 starts at 102. As the parent is the root, these are
        // screen coordinates.
        const QRect inside(geometry->x + geometry->border_width, geometry->y + geometry->border_width, geometry->width,
                           geometry->height);
        const QRect piece = inside.intersected(part);
        if (piece.isEmpty()) {
            continue;
        }
        // The request must stay within the window and counts from its inner corner. For a window
        // starting at -20 and a part starting at 0, the piece starts at 0 and is read from column
        // 20.
        const auto image = reply(
            c.conn,
            xcb_get_image(c.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(piece.x() - inside.x()),
                          static_cast<std::int16_t>(piece.y() - inside.y()), static_cast<std::uint16_t>(piece.width()),
                          static_cast<std::uint16_t>(piece.height()), ~0u),
            xcb_get_image_reply);
        if (!image) {
            continue;  // gone or unmapped meanwhile
        }
        QImage pieceImage(piece.size(), QImage::Format_RGB32);
        if (pieceImage.isNull()) {
            return false;
        }
        // A new QImage holds undefined pixels, and convertInto writes nothing when it finds no
        // format for the window's depth.
        pieceImage.fill(qRgb(0, 0, 0));
        convertInto(c, xcb_get_image_data(image.get()),
                    static_cast<std::size_t>(xcb_get_image_data_length(image.get())), piece.width(), piece.height(),
                    image->depth, pieceImage, 0, 0);
        // The composed image starts at the corner of `rect`, not of the screen: with rect.x() =
        // -10, a piece at screen column 0 goes to column 10.
        const int x0 = piece.x() - rect.x();
        const int y0 = piece.y() - rect.y();
        for (int y = 0; y < piece.height(); ++y) {
            std::memcpy(composed.scanLine(y0 + y) + static_cast<std::size_t>(x0) * 4, pieceImage.constScanLine(y),
                        static_cast<std::size_t>(piece.width()) * 4);
        }
        // One window that could be read is enough for success; those that failed leave black or
        // what lies beneath them.
        read = true;
    }
    if (!read) {
        return false;
    }
    target = std::move(composed);
    return true;
}

// Whether the root's pixels can be read, asked once per connection with one plain read of a
// pixel. A rootless Xwayland refuses it (the root holds no pixels there; each top-level keeps its
// own), and its shared-memory reads of the root give black instead of failing.
bool rootReadable(const Connection& c)
{
    static xcb_connection_t* asked = nullptr;
    static bool answer = true;
    if (c.conn != asked) {
        xcb_generic_error_t* error = nullptr;
        Reply<xcb_get_image_reply_t> probe(xcb_get_image_reply(
            c.conn, xcb_get_image(c.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, c.screen->root, 0, 0, 1, 1, ~0u), &error));
        Reply<xcb_generic_error_t> errorGuard(error);
        logDroppedError(error);
        answer = probe != nullptr;
        asked = c.conn;
    }
    return answer;
}

}  // namespace

bool grabRootRect(const QRect& rect, QImage& target)
{
    const Connection c = connectionAndScreen();
    if (c.conn == nullptr || target.isNull() || target.size() != rect.size() ||
        (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_Indexed8)) {
        return false;
    }
    const QRect screen(0, 0, c.screen->width_in_pixels, c.screen->height_in_pixels);
    const QRect part = rect.intersected(screen);
    const int dx = part.x() - rect.x();
    const int dy = part.y() - rect.y();

    if (!part.isEmpty() && !rootReadable(c)) {
        return grabFromTopLevels(c, rect, part, target);
    }

    // Read first, so that a refused read leaves the target alone.
    std::uint8_t depth = c.screen->root_depth;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    Reply<xcb_get_image_reply_t> plain;
    if (!part.isEmpty()) {
        const xcb_format_t* format = formatOf(c.conn, depth);
        const int bpp = format != nullptr ? format->bits_per_pixel : 32;
        const std::size_t need = static_cast<std::size_t>(part.width()) * static_cast<std::size_t>(part.height()) *
                                     ((bpp + 7) / 8) +
                                 4096;
        xcb_shm_seg_t seg = 0;
        if (std::uint8_t* shm = segment().get(c.conn, need, seg)) {
            xcb_generic_error_t* error = nullptr;
            Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
                c.conn,
                xcb_shm_get_image(c.conn, c.screen->root, static_cast<std::int16_t>(part.x()),
                                  static_cast<std::int16_t>(part.y()), static_cast<std::uint16_t>(part.width()),
                                  static_cast<std::uint16_t>(part.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, seg, 0),
                &error));
            Reply<xcb_generic_error_t> errorGuard(error);
            logDroppedError(error);
            if (reply) {
                depth = reply->depth;
                data = shm;
                dataBytes = reply->size;
                const std::size_t pixels = static_cast<std::size_t>(part.width()) *
                                           static_cast<std::size_t>(part.height());
                // Small grabs are copied out: the segment stays for the next one, rather than each
                // small image holding a segment of its own.
                if (part == rect && pixels * 4 >= kHandOverBytes && target.format() == QImage::Format_RGB32 &&
                    readsAsRgb32(c, depth, part.width(), part.height(), dataBytes)) {
                    // The server's pixels are already the image's but for the opaque alpha: set it
                    // in place, and the segment becomes the image, with no copy out of it.
                    setOpaque(shm, pixels);
                    target = segment().handOver(part.width(), part.height(), static_cast<qsizetype>(part.width()) * 4,
                                                QImage::Format_RGB32);
                    return true;
                }
            } else {
                segment().markBroken();
            }
        }
        if (data == nullptr) {
            xcb_generic_error_t* error = nullptr;
            plain.reset(xcb_get_image_reply(
                c.conn,
                xcb_get_image(c.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, c.screen->root, static_cast<std::int16_t>(part.x()),
                              static_cast<std::int16_t>(part.y()), static_cast<std::uint16_t>(part.width()),
                              static_cast<std::uint16_t>(part.height()), ~0u),
                &error));
            Reply<xcb_generic_error_t> errorGuard(error);
            logDroppedError(error);
            if (!plain) {
                return grabFromTopLevels(c, rect, part, target);
            }
            depth = plain->depth;
            data = xcb_get_image_data(plain.get());
            dataBytes = static_cast<std::size_t>(xcb_get_image_data_length(plain.get()));
        }
    }

    if (part != rect) {
        if (target.format() == QImage::Format_Indexed8) {
            target.fill(static_cast<uint>(c.screen->black_pixel & 0xFF));
        } else {
            target.fill(qRgb(0, 0, 0));
        }
    }
    if (data != nullptr) {
        convertInto(c, data, dataBytes, part.width(), part.height(), depth, target, dx, dy);
    }
    return true;
}

// Empty for a screen that is not PseudoColor. When the colour query itself fails, the result still
// has its full length, with black entries.
std::vector<ColormapEntry> systemPaletteEntries(std::size_t maxEntries)
{
    const Connection c = connectionAndScreen();
    if (c.conn == nullptr) {
        return {};
    }
    const xcb_visualtype_t* visual = rootVisual(c.screen);
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_PSEUDO_COLOR) {
        return {};
    }
    // The smaller count wins: 256 cells with a limit of 16 give the first 16.
    const std::size_t n = std::min<std::size_t>(visual->colormap_entries, maxEntries);
    const std::vector<QRgb> colors = colormapColors(c.conn, c.screen->default_colormap, n);
    std::vector<ColormapEntry> entries(n);
    for (std::size_t k = 0; k < n; ++k) {
        entries[k] = {static_cast<std::uint8_t>(qRed(colors[k])), static_cast<std::uint8_t>(qGreen(colors[k])),
                      static_cast<std::uint8_t>(qBlue(colors[k])), 0};
    }
    return entries;
}

}  // namespace platform::x11
