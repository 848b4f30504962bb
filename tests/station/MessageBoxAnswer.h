#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>

// Answers the next message box with the given button (or just closes it) once it shows, and hands
// its text to *text.
inline void AnswerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    QTimer::singleShot(0,
                       [button, text]
                       {
                           for (int attempt = 0; attempt < 500; ++attempt)
                           {
                               if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                               {
                                   if (text)
                                       *text = box->text();
                                   if (QAbstractButton* b = box->button(button))
                                       b->click();
                                   else
                                       box->reject();
                                   return;
                               }
                               QTest::qWait(10);
                           }
                       });
}
