#pragma once

class QWidget;

// While it lives, a widget that grabbed the keyboard lets go of it, so that a dialog opened over it
// gets its keys (a file name typed, Enter, Escape); the grab comes back afterwards unless the
// widget let go of it meanwhile for its own reasons.
class KeyboardLoan
{
public:
    explicit KeyboardLoan(QWidget* owner);
    ~KeyboardLoan();
    KeyboardLoan(const KeyboardLoan&) = delete;
    KeyboardLoan& operator=(const KeyboardLoan&) = delete;

private:
    QWidget* Owner;
    bool Grabbed;
};
