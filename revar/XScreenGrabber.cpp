/*
 * Captures the primary screen of the X display as 4-byte pixels over its own XCB connection. Open
 * connects, retrying for a short while, then picks the screen named by the display string. It
 * takes the primary output's rectangle through RandR, falling back to the whole screen, and tries
 * to attach a shared memory segment of that size. Grab then asks the server for that rectangle,
 * either into the shared segment or as a copied reply kept in the Connection until the next Grab.
 * Without XCB at build time, Open always fails and Grab returns nothing.
 */
#include "XScreenGrabber.h"

#include "Log.h"

#ifdef REVAR_HAVE_XCB
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef REVAR_HAVE_XCB
namespace
{
constexpr int ConnectAttempts = 10;
constexpr int ConnectRetryMs = 50;

// XCB replies are allocated with malloc and must be released with free, which this deleter does
// when a ReplyPtr goes out of scope.
template <class Reply> struct FreeDeleter
{
    void operator()(Reply* reply) const { std::free(reply); }
};
template <class Reply> using ReplyPtr = std::unique_ptr<Reply, FreeDeleter<Reply>>;

// The primary output's rectangle, when the server names one.
bool PrimaryArea(xcb_connection_t* c, xcb_window_t root, cv::Rect& area)
{
    // Follows RandR from the primary output to its CRTC and returns that CRTC's geometry. A
    // missing extension, no primary output, an output with no CRTC or a zero-sized CRTC each
    // return false, so the caller uses the whole screen.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present)
        return false;
    ReplyPtr<xcb_randr_get_output_primary_reply_t> primary(
        xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, root), nullptr));
    if (!primary || primary->output == XCB_NONE)
        return false;
    ReplyPtr<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, primary->output, XCB_CURRENT_TIME), nullptr));
    if (!output || output->crtc == XCB_NONE)
        return false;
    ReplyPtr<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
        c, xcb_randr_get_crtc_info(c, output->crtc, XCB_CURRENT_TIME), nullptr));
    if (!crtc || crtc->width == 0 || crtc->height == 0)
        return false;
    area = cv::Rect(crtc->x, crtc->y, crtc->width, crtc->height);
    return true;
}
} // namespace

struct XScreenGrabber::Connection
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    cv::Rect area;
    // Shared memory the server writes the pictures into; without it pictures come over the socket.
    int shmId = -1;
    uint8_t* shared = nullptr;
    xcb_shm_seg_t segment = 0;
    bool attached = false;
    ReplyPtr<xcb_get_image_reply_t> copied; // the last picture that came over the socket

    // The server side is detached before the local mapping goes, and both before the connection
    // closes, because the detach request needs the connection.
    ~Connection()
    {
        if (attached)
            xcb_shm_detach(connection, segment);
        if (shared)
            shmdt(shared);
        if (connection)
            xcb_disconnect(connection);
    }

    void SetUpSharedMemory()
    {
        ReplyPtr<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
        if (!version)
            return;
        // Four bytes per pixel, so a 1920x1080 area needs 8294400 bytes.
        const size_t size = size_t(area.width) * size_t(area.height) * 4;
        shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shmId < 0)
            return;
        void* address = shmat(shmId, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1))
        {
            shmctl(shmId, IPC_RMID, nullptr);
            return;
        }
        shared = static_cast<uint8_t*>(address);
        segment = xcb_generate_id(connection);
        ReplyPtr<xcb_generic_error_t> error(
            xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, uint32_t(shmId), 0)));
        // Marked for removal now: it goes when both sides have let go, however we end.
        shmctl(shmId, IPC_RMID, nullptr);
        // The segment is only used when the server accepted the attach. Otherwise the local
        // mapping is dropped, and Grab falls back to images copied over the socket.
        attached = !error;
        if (!attached)
        {
            shmdt(shared);
            shared = nullptr;
        }
    }
};

XScreenGrabber::XScreenGrabber() = default;

XScreenGrabber::~XScreenGrabber() = default;

bool XScreenGrabber::Open()
{
    // The previous connection is dropped first, so a failed Open leaves the grabber closed.
    m_connection.reset();
    auto c = std::make_unique<Connection>();
    int screenNumber = 0;
    int error = 0;
    // A server whose last client just left resets and refuses connections for a moment.
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt)
    {
        if (attempt > 0)
        {
            // A connection that failed is still an allocated object and is freed before the next
            // attempt. Up to 10 attempts 50 ms apart give the server about half a second to come
            // back.
            xcb_disconnect(c->connection);
            c->connection = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(ConnectRetryMs));
        }
        c->connection = xcb_connect(nullptr, &screenNumber);
        error = c->connection ? xcb_connection_has_error(c->connection) : -1;
        if (!error)
            break;
    }
    if (error)
    {
        const char* display = std::getenv("DISPLAY");
        RevarLog::Error("the X display \"%s\" cannot be reached (error %d): no screen to project",
                        display ? display : "", error);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c->connection));
    // screenNumber comes from the display string; the roots are walked to that index, and running
    // out of roots means the screen does not exist.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
    {
        RevarLog::Error("the X display has no screen %d", screenNumber);
        return false;
    }
    const xcb_screen_t* screen = screens.data;
    // Only these depths are accepted, matching the 4-byte pixels that the shared segment and
    // Grab's length check assume.
    if (screen->root_depth != 24 && screen->root_depth != 32)
    {
        RevarLog::Error("the X screen's depth %d is not supported (24 or 32)", screen->root_depth);
        return false;
    }
    c->root = screen->root;
    if (!PrimaryArea(c->connection, c->root, c->area))
        c->area = cv::Rect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    c->SetUpSharedMemory();
    RevarLog::Info("projecting the X screen's %d x %d at (%d, %d)%s", c->area.width, c->area.height,
                   c->area.x, c->area.y, c->attached ? "" : " without shared memory");
    m_connection = std::move(c);
    return true;
}

cv::Mat XScreenGrabber::Grab()
{
    if (!m_connection)
        return cv::Mat();
    Connection& c = *m_connection;
    const cv::Rect& a = c.area;
    // The server writes into the shared segment, so the returned Mat points into it, and the next
    // Grab overwrites those pixels.
    if (c.attached)
    {
        ReplyPtr<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
            c.connection,
            xcb_shm_get_image(c.connection, c.root, int16_t(a.x), int16_t(a.y), uint16_t(a.width),
                              uint16_t(a.height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, c.segment, 0),
            nullptr));
        if (!reply)
            return cv::Mat();
        return cv::Mat(a.height, a.width, CV_8UC4, c.shared);
    }
    // The reply is kept in copied so the returned Mat's pixels stay valid until the next Grab
    // replaces it.
    c.copied.reset(
        xcb_get_image_reply(c.connection,
                            xcb_get_image(c.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, c.root, int16_t(a.x),
                                          int16_t(a.y), uint16_t(a.width), uint16_t(a.height), ~0u),
                            nullptr));
    // A reply shorter than width x height x 4 bytes would make the Mat read past its data, so it
    // is treated as a failure.
    if (!c.copied || xcb_get_image_data_length(c.copied.get()) < a.width * a.height * 4)
        return cv::Mat();
    return cv::Mat(a.height, a.width, CV_8UC4, xcb_get_image_data(c.copied.get()));
}
#else
struct XScreenGrabber::Connection
{
};

XScreenGrabber::XScreenGrabber() = default;

XScreenGrabber::~XScreenGrabber() = default;

bool XScreenGrabber::Open()
{
    // This build has no X support, so opening always fails with a logged message.
    RevarLog::Error("this build cannot take pictures of the screen (no X support)");
    return false;
}

cv::Mat XScreenGrabber::Grab()
{
    return cv::Mat();
}
#endif

bool XScreenGrabber::IsOpen() const
{
    return bool(m_connection);
}

cv::Rect XScreenGrabber::Area() const
{
#ifdef REVAR_HAVE_XCB
    if (m_connection)
        return m_connection->area;
#endif
    // An empty rectangle when nothing is open, or always in a build without X support.
    return cv::Rect();
}
