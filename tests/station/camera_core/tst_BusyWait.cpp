/*
 * Checks that BusyWait(ms) never returns before ms milliseconds have passed and keeps serving the
 * event loop while it waits: the 5 ms repeating timer and the queued call can only run if events
 * are processed inside the call.
 */
#include "BusyWait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

// BusyWait lasts at least its time and keeps the event loop running meanwhile.
class tst_BusyWait : public QObject
{
    Q_OBJECT

private slots:
    void waits_data();
    void waits();
};

void tst_BusyWait::waits_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("nothing") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("short") << 30;
    QTest::newRow("several chunks") << 250;
}

void tst_BusyWait::waits()
{
    QFETCH(int, ms);
    int ticks = 0;
    QTimer repeating;
    connect(&repeating, &QTimer::timeout, [&] { ++ticks; });
    repeating.start(5);
    bool posted = false;
    QMetaObject::invokeMethod(
        this, [&] { posted = true; }, Qt::QueuedConnection);

    QElapsedTimer clock;
    clock.start();
    BusyWait(ms);
    const qint64 took = clock.elapsed();

    QVERIFY2(took >= ms, qPrintable(QString::number(took)));
    // Zero, negative and very short waits need process nothing; from 30 ms on, both the queued
    // call and at least one tick must have run.
    if (ms >= 30)
    {
        QVERIFY(posted);
        QVERIFY(ticks >= 1);
    }
}

QTEST_GUILESS_MAIN(tst_BusyWait)
#include "tst_BusyWait.moc"
