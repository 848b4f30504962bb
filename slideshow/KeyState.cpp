#include "KeyState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

namespace
{
// X and Wayland key codes of the digit row (evdev codes + 8): "1" to "9"
// are 10 to 18, "0" is 19, whatever the layout prints on them.
const quint32 XKeyCodeOne = 10;
const quint32 XKeyCodeZero = 19;

// The digit row's virtual key as the platform names the physical key, or
// -1 when the event carries no native code to go by.
int DigitRowKey(const QKeyEvent* Event, const QString& Platform)
{
    if (Platform == QLatin1String("windows"))
    {
        // Windows names the digit row's keys 0x30 to 0x39 on every layout.
        const quint32 Vk = Event->nativeVirtualKey();
        if (Vk == 0)
            return -1;
        return Vk >= quint32(KeyState::Vk0) && Vk <= quint32(KeyState::Vk0 + 9) ? int(Vk) : 0;
    }
    if (Platform == QLatin1String("xcb") || Platform.startsWith(QLatin1String("wayland")))
    {
        const quint32 Code = Event->nativeScanCode();
        if (Code == 0)
            return -1;
        if (Code >= XKeyCodeOne && Code < XKeyCodeZero)
            return KeyState::Vk0 + 1 + int(Code - XKeyCodeOne);
        return Code == XKeyCodeZero ? int(KeyState::Vk0) : 0;
    }
    return -1;
}
} // namespace

KeyState* KeyState::Instance()
{
    static QPointer<KeyState> Self;
    if (!Self && QCoreApplication::instance())
    {
        Self = new KeyState(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(Self);
    }
    return Self;
}

KeyState::KeyState(QObject* parent) : QObject(parent) {}

bool KeyState::IsHeld(int VirtualKey) const
{
    return Held.contains(VirtualKey);
}

void KeyState::Reset()
{
    Held.clear();
    PressedByScanCode.clear();
}

int KeyState::VirtualKeyOf(const QKeyEvent* Event)
{
    return VirtualKeyOf(Event, QGuiApplication::platformName());
}

int KeyState::VirtualKeyOf(const QKeyEvent* Event, const QString& Platform)
{
    const int Key = Event->key();
    const bool Keypad = Event->modifiers() & Qt::KeypadModifier;
    // Keys of the digit row by their place; events without a native code
    // (made by a program, or platforms without one) by their character.
    const int Digit = Keypad ? 0 : DigitRowKey(Event, Platform);
    if (Digit > 0)
        return Digit;
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
    {
        if (Keypad)
            return VkNumpad0 + (Key - Qt::Key_0);
        // A digit typed elsewhere than on the digit row does not count.
        return Digit == 0 ? 0 : Vk0 + (Key - Qt::Key_0);
    }
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
        return VkA + (Key - Qt::Key_A);
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12)
        return VkF1 + (Key - Qt::Key_F1);
    // Windows reports the keypad's Enter as the Return key as well.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        return VkReturn;
    return 0;
}

bool KeyState::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type())
    {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a press that a shortcut may consume
    case QEvent::KeyRelease:
    {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // A held key repeats; only the first press and the final release count.
        if (Key->isAutoRepeat())
            break;
        const quint32 ScanCode = Key->nativeScanCode();
        int Vk = VirtualKeyOf(Key);
        if (Event->type() != QEvent::KeyRelease)
        {
            if (Vk == 0)
                break;
            Held.insert(Vk);
            if (ScanCode != 0)
                PressedByScanCode.insert(ScanCode, Vk);
        }
        else
        {
            if (ScanCode != 0 && PressedByScanCode.contains(ScanCode))
                Vk = PressedByScanCode.take(ScanCode);
            if (Vk != 0)
                Held.remove(Vk);
        }
        break;
    }
    case QEvent::ApplicationStateChange:
        // Releases made while another application has the keyboard never
        // reach us; start from nothing held rather than keep stale keys.
        if (static_cast<QApplicationStateChangeEvent*>(Event)->applicationState() != Qt::ApplicationActive)
            Reset();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}
