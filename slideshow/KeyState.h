#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

class QKeyEvent;

// Stands in for the platform's key-state query: an application-wide event
// filter that records which keys are held, answering for Windows-style
// virtual-key codes (letters 0x41-0x5A, main-keyboard digits 0x30-0x39,
// F1-F12 0x70-0x7B, Return 0x0D; keypad digits are 0x60-0x69).
class KeyState : public QObject
{
    Q_OBJECT

public:
    // The one instance, installed on the application at first use.
    static KeyState* Instance();

    // The key's state as the GUI thread's input queue has seen it.
    bool IsHeld(int VirtualKey) const;
    // Virtual-key code of a key event, 0 when the key has none we track.
    // Digits go by the key's place in the main keyboard's digit row, not by
    // the character it types: Shift+1 gives "!", a French keyboard's
    // unshifted row "&", and both still hold $KEY_1. Platform is the Qt
    // platform plugin the event came from (its native codes differ).
    static int VirtualKeyOf(const QKeyEvent* Event);
    static int VirtualKeyOf(const QKeyEvent* Event, const QString& Platform);
    // Forgets every held key.
    void Reset();

    enum : int
    {
        VkReturn = 0x0D,
        Vk0 = 0x30,
        VkA = 0x41,
        VkNumpad0 = 0x60,
        VkF1 = 0x70,
    };

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit KeyState(QObject* parent);

    QSet<int> Held;
    // Virtual key recorded at each press, by native scan code, so that a
    // release is matched even when a modifier changed the key meanwhile.
    QHash<quint32, int> PressedByScanCode;
};
