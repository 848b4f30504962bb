#include "Camera.h"

#include "RevarLibrary.h"

#include <QDateTime>
#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QScopeGuard>

#include <algorithm>

namespace
{
const char* const NoCameraPicture = ":/Gui/Img/NoCam.png";

int WallClockSecond()
{
    // The second of the minute, read without the local time zone: looking that up (every camera
    // tick) cost the GUI thread more than reading the frames.
    return int((QDateTime::currentMSecsSinceEpoch() / 1000) % 60);
}

QPixmap BlankFrame()
{
    QPixmap blank(Camera::FrameWidth, Camera::FrameHeight);
    blank.fill(Qt::black);
    return blank;
}
} // namespace

Camera::Camera(RevarLibrary& library, QGraphicsScene* scene) : CurrentSecond(WallClockSecond), Lib(library)
{
    Q_ASSERT(Lib.IsComplete());
    Brightness.Setting = BrightnessSetting;
    Exposure.Setting = ExposureSetting;
    LastSecond = CurrentSecond();
    Scene = scene;
    if (scene)
    {
        PixmapItem = new QGraphicsPixmapItem(BlankFrame());
        PixmapItem->setZValue(-1000);
        scene->addItem(PixmapItem);
        DisplayMode = ModeColour;
    }
    ShowNoCameraImage();
}

Camera::~Camera()
{
    // The scene owns the item; when the scene went first it has deleted the item already.
    if (Scene && PixmapItem)
    {
        Scene->removeItem(PixmapItem);
        delete PixmapItem;
    }
}

void Camera::ShowNoCameraImage()
{
    FramePixmap = QPixmap(NoCameraPicture);
    if (FramePixmap.isNull())
    {
        // Without the picture resource still show a plain dark frame rather than nothing.
        FramePixmap = QPixmap(FrameWidth, FrameHeight);
        FramePixmap.fill(QColor(0x12, 0x12, 0x12));
    }
    if (PixmapItem)
        PixmapItem->setPixmap(FramePixmap);
    emit NewFrame();
}

void Camera::SelectCamera(int i)
{
    if (i != CameraIndex)
    {
        Lib.CamFree();
        Initialised = false;
        // The frame wrapped the library's buffer, which is gone with the camera.
        FrameImage = QImage();
        ShowNoCameraImage();
    }
    CameraIndex = i;
}

int Camera::ReadSetting(CamSettingRecord& record)
{
    if (record.Setting < CameraSettingBase)
        Lib.CamGetFilterSetting(record.Setting, &record.Min, &record.Max, &record.Unused1, &record.Value,
                                &record.Unused2, &record.Unused3);
    else
        Lib.CamGetCameraSetting(record.Setting - CameraSettingBase, &record.Min, &record.Max, &record.Unused1,
                                &record.Value, &record.Unused2, &record.Unused3);
    return record.Value;
}

void Camera::WriteSetting(int setting, int value, int flags)
{
    if (setting < CameraSettingBase)
        Lib.CamSetFilterSetting(setting, value, flags);
    else
        Lib.CamSetCameraSetting(setting - CameraSettingBase, value, flags);
}

float Camera::Percent(const CamSettingRecord& record) const
{
    const int range = record.Max - record.Min;
    const float percent = range <= 0 ? 0.0f : float(record.Value - record.Min) * 100.0f / float(range);
    qDebug() << "GetCameraSettingFloat" << record.Setting << record.Value << percent;
    return percent;
}

float Camera::BrightnessPercent()
{
    ReadSetting(Brightness);
    return Percent(Brightness);
}

float Camera::ExposurePercent()
{
    ReadSetting(Exposure);
    return Percent(Exposure);
}

void Camera::SetThreshold(int which, int v)
{
    Lib.CamSetThreshold(which, v);
}

int Camera::Threshold(int which)
{
    return Lib.CamGetThresholds(which);
}

int Camera::ShowDriverSettings()
{
    return Lib.CamShowSettings();
}

int Camera::ReadFrames()
{
    if (CameraIndex < 0)
        return NoCameraSelected;
    // Read here, a burst of frames held up by a busy GUI would hand its later shots to the first
    // one's reaction, which ignores them: shots fired far apart would be lost.
    if (Reading)
        return 0;
    Reading = true;
    const auto done = qScopeGuard([this] { Reading = false; });

    const int second = CurrentSecond();
    if (second != LastSecond)
    {
        FramesPerSecond = FrameCounter;
        if (FrameCounter == 0 && Initialised)
        {
            // Frames stopped: give up after a few silent seconds, but look again once a minute
            // (when the clock second comes round to LastSecond).
            if (StallRetries == 0)
                return Stalled;
            --StallRetries;
        }
        else
        {
            StallRetries = 3;
        }
        FrameCounter = 0;
        LastSecond = second;
    }

    int count = 0;
    const int previousMaxLumi = MaxLumi;
    MaxLumi = 0;

    while (count < MaxFramesPerTick)
    {
        CamFrameInfo info{};
        const int r = Lib.CamReadFrame(&info);
        if (r == REVAR_READ_NOT_OPEN)
        {
            const int c = Lib.CamInit(CameraIndex, FrameWidth, FrameHeight);
            Initialised = c > 0;
            if (Initialised)
            {
                StallRetries = 3;
                LastSecond = CurrentSecond();
                ReadSetting(Brightness);
                ReadSetting(Exposure);
            }
            else
            {
                FrameImage = QImage();
                ShowNoCameraImage();
            }
            emit FreshlyInitialized(c);
            break;
        }
        if (r < 0)
            break;

        ++FrameCounter;
        ++count;
        MaxLumi = std::max(MaxLumi, int(info.maxLumi));
        // One shot per frame: the lowest valid slot; the library lists the strongest spot first.
        for (const CamFrameSlot& slot : info.slot)
        {
            if (slot.valid != REVAR_SLOT_SHOT)
                continue;
            QPointF inCam(slot.camX, slot.camY);
            if (PixmapItem)
                inCam += PixmapItem->pos();
            emit Shot(inCam, QPointF(slot.screenX, slot.screenY));
            break;
        }
    }

    if (count == 0)
    {
        MaxLumi = previousMaxLumi;
        return 0;
    }

    ConvertLastFrame();

    if (BrightnessTarget != Brightness.Value)
    {
        WriteSetting(Brightness.Setting, BrightnessTarget, REVAR_SETTING_PLAIN);
        ReadSetting(Brightness);
    }
    if (ExposureTarget != Exposure.Value)
    {
        WriteSetting(Exposure.Setting, ExposureTarget, REVAR_SETTING_PLAIN);
        ReadSetting(Exposure);
        // Nudge brightness to the far end of its range; the next tick with a frame restores
        // BrightnessTarget above, which makes the driver take the new exposure.
        const int mid = (Brightness.Min + Brightness.Max) / 2;
        WriteSetting(Brightness.Setting, Brightness.Value < mid ? Brightness.Max : Brightness.Min,
                     REVAR_SETTING_PLAIN);
        ReadSetting(Brightness);
    }

    emit NewFrame();
    return count;
}

void Camera::ConvertLastFrame()
{
    if (DisplayMode < ModeColour || DisplayMode > ModeLaser)
        return;

    const int width = Lib.CamGetXMax();
    const int height = Lib.CamGetYMax();
    if (width <= 0 || height <= 0)
        return;

    switch (DisplayMode)
    {
    case ModeColour:
    {
        const uchar* colour = Lib.CamGetColourBuf();
        if (!colour)
            return;
        // Wraps the library's buffer; valid until the next read.
        FrameImage = QImage(colour, width, height, 3 * width, QImage::Format_BGR888);
        break;
    }
    case ModeGrey:
    {
        const uchar* grey = Lib.CamGetGreyBuf();
        if (!grey)
            return;
        FrameImage = QImage(grey, width, height, width, QImage::Format_Grayscale8);
        break;
    }
    case ModeLaser:
    {
        const uchar* special = Lib.CamGetSpecialGreyBuf(REVAR_SPECIAL_DETECTION);
        if (!special)
            return;
        FrameImage = QImage(special, width, height, width, QImage::Format_Grayscale8)
                         .convertToFormat(QImage::Format_RGB888);
        // Detected laser pixels are black in the detection view: paint them red.
        const int w = std::min(width, FrameWidth);
        const int h = std::min(height, FrameHeight);
        for (int y = 0; y < h; ++y)
        {
            uchar* line = FrameImage.scanLine(y);
            for (int x = 0; x < w; ++x)
            {
                uchar* pixel = line + 3 * x;
                if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0)
                    pixel[0] = 0xFF;
            }
        }
        break;
    }
    }

    FramePixmap = QPixmap::fromImage(FrameImage.mirrored(false, true));
    if (PixmapItem)
        PixmapItem->setPixmap(FramePixmap);
}
