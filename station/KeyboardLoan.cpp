#include "KeyboardLoan.h"

#include <QWidget>

KeyboardLoan::KeyboardLoan(QWidget* owner)
    : Owner(owner), Grabbed(owner && QWidget::keyboardGrabber() == owner)
{
    if (Grabbed)
        Owner->releaseKeyboard();
}

KeyboardLoan::~KeyboardLoan()
{
    // Another grab taken meanwhile (or a closed window) is left as it is.
    if (Grabbed && !QWidget::keyboardGrabber() && Owner->isVisible())
        Owner->grabKeyboard();
}
