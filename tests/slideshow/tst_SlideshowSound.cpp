/*
 * Exercises the slideshow's SOUND command and its preloading of sounds against a real audio
 * backend. initTestCase builds a temporary tree with a wave beside the slideshow folder, whole
 * waves inside it and in a subfolder, and three damaged files. init gives each test function a
 * fresh player set to that folder, which fills its Sounds map before any command runs, and cleanup
 * destroys it. The tests call on_CommandParsed directly and poll effect states with timeouts,
 * because loading and playback only advance from the event loop. Tests that need playback skip
 * when no PulseAudio server is found.
 */
#include "Fixtures.h"
#include "ImageLabel.h"
#include "SlideshowPlayer.h"
#include "SoundPlayer.h"

#include <QSoundEffect>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// SOUND for real: needs a sound server (make test starts a private
// PulseAudio with a null sink).
class tst_SlideshowSound : public QObject
{
    Q_OBJECT

private:
    // A reachable PulseAudio server; without one effects never finish loading.
    static bool HasSoundServer()
    {
        // Any non-empty PULSE_SERVER counts as reachable without being probed; otherwise the check
        // looks only for the native socket file.
        if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            return true;
        const QString Runtime = qEnvironmentVariable("PULSE_RUNTIME_PATH");
        if (!Runtime.isEmpty())
            return QFileInfo::exists(Runtime + "/native");
        // With XDG_RUNTIME_DIR unset this tests the path "/pulse/native" at the file system root.
        return QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pulse/native");
    }

    QTemporaryDir Dir;
    // The slideshow's folder, inside Dir, beside a sound that is not its own.
    QDir Show;
    // Owned through a pointer so init and cleanup can give every test function its own player.
    std::unique_ptr<SlideshowPlayer> Player;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wholeWaveCheck_data();
    void wholeWaveCheck();
    void sound_data();
    void sound();
    void soundsTogether();
    void folderChangeWhilePlaying();
};

void tst_SlideshowSound::initTestCase()
{
    QVERIFY(Dir.isValid());
    // mkpath makes both "show" and "show/sub" in one call.
    QVERIFY(QDir(Dir.path()).mkpath("show/sub"));
    Show = QDir(Dir.filePath("show"));
    // outside.wav lies beside the slideshow folder, for the "../outside.wav" row that must be
    // refused.
    QVERIFY(Fixtures::WriteWav(Dir.filePath("outside.wav"), 1500));
    QVERIFY(Fixtures::WriteWav(Show.filePath("shot.wav"), 1500));
    // far.wav sits in the subfolder, so it is not among the preloaded sounds and only the fallback
    // can play it.
    QVERIFY(Fixtures::WriteWav(Show.filePath("sub/far.wav"), 1500, 660));
    QByteArray Whole;
    {
        QFile File(Show.filePath("shot.wav"));
        QVERIFY(File.open(QIODevice::ReadOnly));
        Whole = File.readAll();
    }
    // Cut inside the sample data and inside the header.
    QVERIFY(Fixtures::WriteFile(Show.filePath("cut.wav"), Whole.left(Whole.size() / 2)));
    // stub.wav keeps only the first 30 bytes, so even the header is cut; text.wav has no wave
    // header at all.
    QVERIFY(Fixtures::WriteFile(Show.filePath("stub.wav"), Whole.left(30)));
    QVERIFY(Fixtures::WriteFile(Show.filePath("text.wav"), "not a sound at all"));
}

void tst_SlideshowSound::init()
{
    // SetFolder preloads the folder's waves into Sounds, which the tests read before sending any
    // SOUND command.
    Player = std::make_unique<SlideshowPlayer>();
    Player->SetFolder(Show.path());
}

void tst_SlideshowSound::cleanup()
{
    Player.reset();
}

void tst_SlideshowSound::wholeWaveCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("complete");

    QTest::newRow("whole") << "shot.wav" << true;
    QTest::newRow("cut in the data") << "cut.wav" << false;
    QTest::newRow("cut in the header") << "stub.wav" << false;
    QTest::newRow("text") << "text.wav" << false;
    QTest::newRow("missing") << "none.wav" << false;
}

void tst_SlideshowSound::wholeWaveCheck()
{
    QFETCH(QString, name);
    QFETCH(bool, complete);
    // IsCompleteWave is checked on its own; the "missing" row shows that a path with no file
    // counts as incomplete.
    QCOMPARE(SoundPlayer::IsCompleteWave(Show.filePath(name)), complete);
    // Incomplete files get a sound player that stays silent.
    if (Player->Sounds.contains(name))
        QCOMPARE(Player->Sounds.value(name)->Effect.source().isEmpty(), !complete);
}

void tst_SlideshowSound::sound_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("preloaded");
    QTest::addColumn<bool>("fallback");

    // Each row says where the argument should land: the preloaded effect, the fallback effect, or
    // neither.
    QTest::newRow("preloaded") << "shot.wav" << true << false;
    QTest::newRow("subfolder through fallback") << "sub/far.wav" << false << true;
    QTest::newRow("missing") << "none.wav" << false << false;
    QTest::newRow("empty") << "" << false << false;
    // Media come from the slideshow's folder only.
    QTest::newRow("outside the folder") << "../outside.wav" << false << false;
}

void tst_SlideshowSound::sound()
{
    QFETCH(QString, argument);
    QFETCH(bool, preloaded);
    QFETCH(bool, fallback);

    if (!HasSoundServer())
        QSKIP("no sound server: run through make test, which starts one");

    // Every row that is not preloaded must print this debug message, the fallback row included;
    // QtTest fails the row if an ignored message never arrives.
    if (!preloaded)
        QTest::ignoreMessage(QtDebugMsg, "Sound nicht gefunden");
    SoundPlayer* Preloaded = Player->Sounds.value("shot.wav");
    QVERIFY(Preloaded);
    // Waiting for Ready first means a playback failure below cannot come from an effect that was
    // still loading.
    QTRY_COMPARE_WITH_TIMEOUT(Preloaded->Effect.status(), QSoundEffect::Ready, 10000);

    // Calls the slot directly, as if the script parser had just reported SOUND with this argument.
    Player->on_CommandParsed("SOUND", argument);
    if (preloaded)
    {
        QTRY_VERIFY_WITH_TIMEOUT(Preloaded->Effect.isPlaying(), 10000);
        // Preloaded and fallback playback both use a volume of 0.25.
        QCOMPARE(Preloaded->Effect.volume(), 0.25);
    }
    if (fallback)
    {
        QTRY_VERIFY_WITH_TIMEOUT(Player->FallbackSound->isPlaying(), 10000);
        // The fallback's source is the file's absolute path inside the slideshow folder, so
        // "sub/far.wav" is resolved against Show.
        QCOMPARE(Player->FallbackSound->source(), QUrl::fromLocalFile(Show.filePath(argument)));
        QCOMPARE(Player->FallbackSound->volume(), 0.25);
    }
    if (!preloaded && !fallback)
    {
        // Refused arguments never even give the fallback a source; the 300 ms wait gives any
        // wrongly started effect time to show as playing.
        QVERIFY(Player->FallbackSound->source().isEmpty());
        QTest::qWait(300);
        QVERIFY(!Preloaded->Effect.isPlaying());
        QVERIFY(!Player->FallbackSound->isPlaying());
    }
}

void tst_SlideshowSound::soundsTogether()
{
    if (!HasSoundServer())
        QSKIP("no sound server: run through make test, which starts one");

    // second.wav is written after init, so SetFolder is called again to preload it as well.
    QVERIFY(Fixtures::WriteWav(Show.filePath("second.wav"), 1500, 880));
    Player->SetFolder(Show.path());
    SoundPlayer* First = Player->Sounds.value("shot.wav");
    SoundPlayer* Second = Player->Sounds.value("second.wav");
    QVERIFY(First && Second);
    QTRY_COMPARE_WITH_TIMEOUT(First->Effect.status(), QSoundEffect::Ready, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Second->Effect.status(), QSoundEffect::Ready, 10000);

    Player->on_CommandParsed("SOUND", "shot.wav");
    Player->on_CommandParsed("SOUND", "second.wav");
    // The command only asks; the effects start from the event loop.
    QVERIFY(!First->Effect.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(First->Effect.isPlaying() && Second->Effect.isPlaying(), 10000);
    // Removed so that the players of later tests preload only the files made in initTestCase.
    QVERIFY(QFile::remove(Show.filePath("second.wav")));
}

void tst_SlideshowSound::folderChangeWhilePlaying()
{
    // The QPointer turns null once the old SoundPlayer is deleted, which lets the test see the
    // folder change free it.
    QPointer<SoundPlayer> Old = Player->Sounds.value("shot.wav");
    QVERIFY(Old);
    Player->on_CommandParsed("SOUND", "shot.wav");
    // Also asks for cut.wav, whose player has an empty source, so the change happens while both a
    // playing and a silent player exist.
    Player->on_CommandParsed("SOUND", "cut.wav");
    QTest::qWait(100);

    QTemporaryDir Other;
    QVERIFY(Other.isValid());
    QVERIFY(Fixtures::WriteWav(Other.filePath("next.wav"), 100));
    Player->SetFolder(Other.path());
    // After the change Sounds holds only the new folder's files; no entry from Show is kept.
    QCOMPARE(Player->Sounds.keys(), QStringList({"next.wav"}));
    // The deletion is awaited with a timeout rather than checked at once, so it may happen from
    // the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(Old.isNull(), 10000);
}

QTEST_MAIN(tst_SlideshowSound)
#include "tst_SlideshowSound.moc"
