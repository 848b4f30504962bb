/*
 * Grabs a rectangle of the X root window on an X connection owned by the grabbing thread, either
 * once through GrabOnce or repeatedly in run(), which shrinks each picture to the preview size and
 * emits it. XGrabber clips the rectangle to the screen. When the server offers the shared-memory
 * extension, the server writes each picture into a segment that both sides map; otherwise each
 * grab copies pixels out of a plain GetImage reply. Area and preview size are shared under Lock,
 * and run() reads the area once but the preview size for every picture.
 */
#include "player/ScreenshotThread.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>

#ifdef ORKA_HAVE_XCB
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#endif

namespace
{
#ifdef ORKA_HAVE_XCB
// One X connection with a shared-memory segment the server writes the pictures into.
class XGrabber
{
public:
    // Undoes only what Open got as far as, in reverse order: the server's attachment, then the
    // local mapping, then the connection.
    ~XGrabber()
    {
        if (Attached)
            xcb_shm_detach(Connection, Segment);
        if (Shared)
            shmdt(Shared);
        if (Connection)
            xcb_disconnect(Connection);
    }

    bool Open(const QRect& wanted)
    {
        int screenNumber = 0;
        Connection = xcb_connect(nullptr, &screenNumber);
        if (!Connection || xcb_connection_has_error(Connection))
        {
            qDebug() << "ScreenshotThread: no X display to grab from";
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        // Grab reads every pixel as four bytes in QImage's RGB32 layout, so roots of any other
        // depth are refused.
        if (!screens.rem || (screens.data->root_depth != 24 && screens.data->root_depth != 32))
        {
            qDebug() << "ScreenshotThread: the X screen cannot be grabbed (depth 24 or 32 only)";
            return false;
        }
        Root = screens.data->root;
        // Clipped to the screen: (1800, 0, 400, 300) on a 1920x1080 screen grabs (1800, 0, 120,
        // 300), and a rectangle wholly off screen is empty and fails Open.
        Area = wanted.intersected(QRect(0, 0, screens.data->width_in_pixels, screens.data->height_in_pixels));
        if (Area.isEmpty())
            return false;
        SetUpSharedMemory();
        return true;
    }

    // The area as a picture of its own; null when the server refused.
    QImage Grab()
    {
        if (Attached)
        {
            xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
                Connection,
                xcb_shm_get_image(Connection, Root, int16_t(Area.x()), int16_t(Area.y()),
                                  uint16_t(Area.width()), uint16_t(Area.height()), ~0u,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, Segment, 0),
                nullptr);
            if (!reply)
                return QImage();
            free(reply);
            // The server wrote into the segment at offset 0; copy() detaches the picture before
            // the next grab overwrites it.
            return QImage(Shared, Area.width(), Area.height(), Area.width() * 4, QImage::Format_RGB32).copy();
        }
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            Connection,
            xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Root, int16_t(Area.x()), int16_t(Area.y()),
                          uint16_t(Area.width()), uint16_t(Area.height()), ~0u),
            nullptr);
        if (!reply)
            return QImage();
        QImage image;
        // A reply shorter than width x height x 4 bytes yields a null image; copy() is needed
        // because the reply is freed next.
        if (xcb_get_image_data_length(reply) >= Area.width() * Area.height() * 4)
            image = QImage(xcb_get_image_data(reply), Area.width(), Area.height(), Area.width() * 4,
                           QImage::Format_RGB32)
                        .copy();
        free(reply);
        return image;
    }

private:
    void SetUpSharedMemory()
    {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(Connection, &xcb_shm_id);
        if (!shm || !shm->present)
            return;
        // Room for one picture of Area at four bytes per pixel, accessible to this user only, with
        // the size multiplied in size_t.
        const int id =
            shmget(IPC_PRIVATE, size_t(Area.width()) * size_t(Area.height()) * 4, IPC_CREAT | 0600);
        if (id < 0)
            return;
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1))
        {
            shmctl(id, IPC_RMID, nullptr);
            return;
        }
        Shared = static_cast<uchar*>(address);
        Segment = xcb_generate_id(Connection);
        xcb_generic_error_t* error =
            xcb_request_check(Connection, xcb_shm_attach_checked(Connection, Segment, uint32_t(id), 0));
        // Marked for removal now: it goes when both sides have let go, however this ends.
        shmctl(id, IPC_RMID, nullptr);
        // Attached decides which path Grab takes; after a refused attach the mapping is dropped
        // here and Shared nulled, so the destructor does not detach it again.
        Attached = !error;
        free(error);
        if (!Attached)
        {
            shmdt(Shared);
            Shared = nullptr;
        }
    }

    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = 0;
    QRect Area;
    uchar* Shared = nullptr;
    xcb_shm_seg_t Segment = 0;
    bool Attached = false;
};
#else
// Without xcb there is no screen to grab from a worker thread.
class XGrabber
{
public:
    // Open always fails here, so GrabOnce returns a null image and run() ends at once.
    bool Open(const QRect&) { return false; }
    QImage Grab() { return QImage(); }
};
#endif

QImage Fitted(const QImage& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty() ||
        (image.width() <= size.width() && image.height() <= size.height()))
        return image;
    // Smooth scaling of a full screen costs several times the grab; a preview of at most a few
    // hundred pixels shows no difference after a halving without smoothing first.
    QImage reduced = image;
    // Halves while both sides stay at least twice the target, then does one smooth scale:
    // 1920x1080 into 320x180 halves to 960x540 and then 480x270, and is smoothed to 320x180.
    while (reduced.width() >= 2 * size.width() && reduced.height() >= 2 * size.height())
        reduced = reduced.scaled(reduced.size() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return reduced.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
} // namespace

ScreenshotThread::ScreenshotThread(QObject* parent) : QThread(parent) {}

ScreenshotThread::~ScreenshotThread()
{
    // Never destroyed while grabbing.
    requestInterruption();
    wait();
}

// run() reads the area only once at its start, so a change takes effect on the next start.
void ScreenshotThread::SetArea(const QRect& area)
{
    QMutexLocker locker(&Lock);
    GrabArea = area;
}

void ScreenshotThread::SetPreviewSize(const QSize& size)
{
    QMutexLocker locker(&Lock);
    Preview = size;
}

QRect ScreenshotThread::Area() const
{
    QMutexLocker locker(&Lock);
    return GrabArea;
}

QSize ScreenshotThread::PreviewSize() const
{
    QMutexLocker locker(&Lock);
    return Preview;
}

// Every call opens its own connection and tears it down again, sharing nothing with a running
// thread.
QImage ScreenshotThread::GrabOnce(const QRect& area)
{
    XGrabber grabber;
    if (!grabber.Open(area))
        return QImage();
    return grabber.Grab();
}

void ScreenshotThread::run()
{
    XGrabber grabber;
    if (!grabber.Open(Area()))
        return;
    while (!isInterruptionRequested())
    {
        const QImage image = grabber.Grab();
        if (!image.isNull())
            emit NewImage(Fitted(image, PreviewSize()));
        // Short naps, so that an interruption ends the thread within a few milliseconds.
        QElapsedTimer slept;
        slept.start();
        // The nap starts after the grab and emit, so the time between pictures is IntervalMs plus
        // the time spent grabbing and scaling.
        while (!isInterruptionRequested() && slept.elapsed() < IntervalMs)
            msleep(5);
    }
}
