#include "KeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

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
    const int Key = Event->key();
    const bool Keypad = Event->modifiers() & Qt::KeypadModifier;
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
        return (Keypad ? VkNumpad0 : Vk0) + (Key - Qt::Key_0);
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
