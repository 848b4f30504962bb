// The bounded queue between the capture thread and the reader.

#include "Frame.h"
#include "FrameQueue.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace
{
// Pop and CopyNewestGrey are given the current time and hold back any frame whose taken time is
// later.
FrameQueue::Clock::time_point Now()
{
    return FrameQueue::Clock::now();
}

// Takes a spare from the queue, so recycled frames come back here. The number is stored in the
// grey level (mod 256) and in full in maxLumi, which the checks read.
std::unique_ptr<Frame> Numbered(FrameQueue& queue, int number)
{
    std::unique_ptr<Frame> frame = queue.TakeSpare();
    frame->grey = cv::Mat(4, 4, CV_8UC1, cv::Scalar(number % 256));
    frame->maxLumi = number;
    return frame;
}
} // namespace

class TestFrameQueue : public QObject
{
    Q_OBJECT

private slots:
    void keepsOrderAndDropsOldest_data();
    void keepsOrderAndDropsOldest();
    void keepsFramesWithShots_data();
    void keepsFramesWithShots();
    void reusesFrames();
    void newestGrey();
    void frameWaitsForItsTime();
    void writerAndReaderThreads();
};

void TestFrameQueue::keepsOrderAndDropsOldest_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("pushed");
    QTest::newRow("below capacity") << 8 << 5;
    QTest::newRow("exactly full") << 8 << 8;
    QTest::newRow("overrun") << 8 << 20;
    QTest::newRow("capacity one") << 1 << 3;
}

void TestFrameQueue::keepsOrderAndDropsOldest()
{
    QFETCH(int, capacity);
    QFETCH(int, pushed);
    FrameQueue queue{size_t(capacity)};
    for (int i = 0; i < pushed; ++i)
        queue.Push(Numbered(queue, i));
    // Example: capacity 8 with 20 pushed keeps 8 and drops 12, so frames 12 to 19 come out in
    // order.
    const int kept = std::min(capacity, pushed);
    QCOMPARE(int(queue.Size()), kept);
    QCOMPARE(queue.Dropped(), int64_t(pushed - kept));
    for (int i = pushed - kept; i < pushed; ++i)
    {
        std::unique_ptr<Frame> frame = queue.Pop(Now());
        QVERIFY(frame);
        QCOMPARE(frame->maxLumi, i);
    }
    QVERIFY(!queue.Pop(Now()));
    // Clear also resets the dropped count to zero.
    queue.Clear();
    QCOMPARE(queue.Dropped(), int64_t(0));
}

void TestFrameQueue::keepsFramesWithShots_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("pushed");
    QTest::addColumn<QList<int>>("withShots");
    QTest::addColumn<QList<int>>("kept");
    // Capacity 4, frames 0 to 9, shots on 1 and 5: the plain frames go first, leaving 1, 5, 8 and
    // 9, with 6 dropped.
    QTest::newRow("shots outlast an overrun") << 4 << 10 << QList<int>{1, 5} << QList<int>{1, 5, 8, 9};
    QTest::newRow("only shots: the oldest go") << 2 << 4 << QList<int>{0, 1, 2, 3} << QList<int>{2, 3};
    // Frames 0 and 1 fill the queue with shots, so shot 2 pushes out shot 0. Plain frame 3 is then
    // dropped rather than a shot, so 2 are dropped in all.
    QTest::newRow("full of shots, a picture comes") << 2 << 4 << QList<int>{0, 1, 2} << QList<int>{1, 2};
    QTest::newRow("no shots") << 3 << 6 << QList<int>{} << QList<int>{3, 4, 5};
}

// A reader held up longer than the queue lasts (a busy GUI) still gets every shot, in order.
void TestFrameQueue::keepsFramesWithShots()
{
    QFETCH(int, capacity);
    QFETCH(int, pushed);
    QFETCH(QList<int>, withShots);
    QFETCH(QList<int>, kept);
    FrameQueue queue{size_t(capacity)};
    for (int i = 0; i < pushed; ++i)
    {
        std::unique_ptr<Frame> frame = Numbered(queue, i);
        // Clears whatever shots the spare carried, so only the listed frames have one.
        frame->shots.clear();
        if (withShots.contains(i))
            frame->shots.push_back(Spot());
        queue.Push(std::move(frame));
    }
    QCOMPARE(queue.Dropped(), int64_t(pushed - kept.size()));
    QList<int> read;
    while (std::unique_ptr<Frame> frame = queue.Pop(Now()))
        read.append(frame->maxLumi);
    QCOMPARE(read, kept);
}

void TestFrameQueue::reusesFrames()
{
    FrameQueue queue{4};
    std::unique_ptr<Frame> frame = Numbered(queue, 1);
    // Recycle followed by TakeSpare must hand back the same object. cv::Mat::create with an
    // unchanged size and type keeps the existing pixel memory.
    const uint8_t* pixels = frame->grey.data;
    Frame* address = frame.get();
    queue.Recycle(std::move(frame));
    std::unique_ptr<Frame> again = queue.TakeSpare();
    QCOMPARE(again.get(), address);
    again->grey.create(4, 4, CV_8UC1);
    QCOMPARE(again->grey.data, pixels); // the picture memory stays too
}

void TestFrameQueue::newestGrey()
{
    FrameQueue queue{4};
    cv::Mat grey;
    // An empty queue has no picture to copy.
    QVERIFY(!queue.CopyNewestGrey(grey, Now()));
    queue.Push(Numbered(queue, 10));
    queue.Push(Numbered(queue, 20));
    QVERIFY(queue.CopyNewestGrey(grey, Now()));
    QCOMPARE(int(grey.at<uint8_t>(0, 0)), 20);
    QCOMPARE(int(queue.Size()), 2); // copying takes nothing away
}

void TestFrameQueue::frameWaitsForItsTime()
{
    // A frame delivered before its exposure ended is not handed out, nor kept as a picture, early.
    FrameQueue queue{4};
    // Frame 1 keeps the spare's taken time, which Pop(Now()) treats as already due.
    queue.Push(Numbered(queue, 1));
    std::unique_ptr<Frame> early = Numbered(queue, 2);
    // Frame 2 ends its exposure an hour from now.
    early->taken = Now() + std::chrono::hours(1);
    queue.Push(std::move(early));
    cv::Mat grey;
    // The frame not yet due is skipped, so the newest picture handed out is frame 1's.
    QVERIFY(queue.CopyNewestGrey(grey, Now()));
    QCOMPARE(int(grey.at<uint8_t>(0, 0)), 1);
    QVERIFY(queue.Pop(Now()));
    QVERIFY(!queue.Pop(Now()));
    QCOMPARE(int(queue.Size()), 1);
    // Two hours ahead is past frame 2's time, so it finally comes out.
    QVERIFY(queue.Pop(Now() + std::chrono::hours(2)));
}

void TestFrameQueue::writerAndReaderThreads()
{
    // A writer faster than the reader: every frame is either read, in order, or counted as dropped.
    FrameQueue queue{8};
    // With 5000 frames against a capacity of 8, the writer outruns the reader and some frames are
    // dropped.
    constexpr int Total = 5000;
    std::thread writer(
        [&queue]
        {
            for (int i = 0; i < Total; ++i)
                queue.Push(Numbered(queue, i));
        });
    int read = 0, last = -1;
    bool ordered = true;
    // Spins without sleeping until every frame is counted as either read or dropped and nothing is
    // left in the queue.
    while (read + queue.Dropped() < Total || queue.Size() > 0)
    {
        if (std::unique_ptr<Frame> frame = queue.Pop(Now()))
        {
            // The numbers must strictly rise: drops may leave gaps, but frames never come out of
            // order.
            ordered = ordered && frame->maxLumi > last;
            last = frame->maxLumi;
            ++read;
            // Giving the frame back lets the writer's TakeSpare reuse it.
            queue.Recycle(std::move(frame));
        }
    }
    writer.join();
    QVERIFY(ordered);
    QCOMPARE(read + int(queue.Dropped()), Total);
}

QTEST_APPLESS_MAIN(TestFrameQueue)
#include "tst_RevarFrameQueue.moc"
