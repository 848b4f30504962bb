// The station's resources are all compiled in and usable, and the demo content of
// the build is consistent: every file it names exists and its texts parse.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>
#include <QtEndian>

namespace
{

// Result of ReadWav: error is empty on success; after an early failure the numbers stay zero.
struct WavInfo
{
    QString error;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int frames = 0;
    int peak = 0;
};

// Reads a RIFF/WAVE file the way a strict player would: chunk by chunk.
WavInfo ReadWav(const QByteArray& d)
{
    WavInfo info;
    // Little-endian reads at a byte offset; every caller checks first that the bytes lie inside
    // the file.
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(d.constData() + at); };
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(d.constData() + at); };
    // The first twelve bytes are the RIFF tag, the RIFF size and the WAVE tag.
    if (d.size() < 12 || !d.startsWith("RIFF") || d.mid(8, 4) != "WAVE")
        return {"not a RIFF/WAVE file"};
    // The RIFF size counts everything after its own eight bytes: a 1000-byte file must say 992.
    if (u32(4) != static_cast<quint32>(d.size() - 8))
        return {"RIFF size does not match the file"};
    bool haveFormat = false;
    int pos = 12;
    // Each chunk begins with an eight-byte header: a four-byte id and a little-endian size.
    while (pos + 8 <= d.size())
    {
        const QByteArray id = d.mid(pos, 4);
        const quint32 size = u32(pos + 4);
        // Summed in 64 bits, so a size near 4 GiB cannot wrap past the check.
        if (pos + 8 + static_cast<qint64>(size) > d.size())
            return {"chunk " + id + " runs past the end"};
        if (id == "fmt ")
        {
            // Format tag 1 is PCM; channels, sample rate and bits per sample sit at data offsets
            // 2, 4 and 14, all within the 16 bytes checked.
            if (size < 16 || u16(pos + 8) != 1)
                return {"not PCM"};
            info.channels = u16(pos + 10);
            info.sampleRate = static_cast<int>(u32(pos + 12));
            info.bits = u16(pos + 22);
            haveFormat = true;
        }
        else if (id == "data")
        {
            // The format chunk must come before data and give 16-bit samples with at least one
            // channel.
            if (!haveFormat || info.bits != 16 || info.channels < 1)
                return {"data before a 16-bit PCM format"};
            // Frames are samples per channel: 88200 data bytes in stereo give 88200 / 4 = 22050
            // frames.
            info.frames = static_cast<int>(size / (2 * info.channels));
            // The peak is the largest absolute sample over all channels; an odd trailing byte is
            // left out.
            for (quint32 i = 0; i + 1 < size; i += 2)
                info.peak = std::max(info.peak,
                                     std::abs(int(qFromLittleEndian<qint16>(d.constData() + pos + 8 + i))));
            // The first data chunk ends the read; chunks after it are not looked at.
            return info;
        }
        // Chunks are padded to an even length: a 5-byte chunk advances 8 + 5 + 1 = 14 bytes.
        pos += 8 + static_cast<int>(size) + static_cast<int>(size & 1);
    }
    return {"no data chunk"};
}

// Returns an empty list when the file cannot be opened, so a caller checking for emptiness also
// catches a missing file; blank lines are dropped.
QStringList Lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// Resource checks always run; the demo checks skip when ORKA_DEMO_DIR is empty.
class tst_GuiResources : public QObject
{
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void sounds_data();
    void sounds();
    void languages_data();
    void languages();
    void menuButtonsTranslated_data();
    void menuButtonsTranslated();
    void styleSheet();

    void demoSettings();
    void demoTextFiles();
    void demoSlideshow();

private:
    QDir Demo();
};

// Each row gives a picture name, its smallest and largest allowed size, and whether its
// bottom-left pixel must be transparent.
void tst_GuiResources::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("minSize");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<bool>("transparentGround");

    // Toolbar icons may be anything from 32 x 32 to 128 x 128.
    const QSize icon(32, 32);
    const QSize bigIcon(128, 128);
    for (const char* name :
         {"Open",   "Save",          "Settings", "ExitApp",   "Camera", "Game",       "Files",
          "Player", "Play",          "Pause",    "Stop",      "Timer",  "Fullscreen", "FullscreenExit",
          "New",    "AddRingTarget", "Target",   "Duplicate", "Delete", "HitBig"})
        QTest::newRow(name) << QString(name) << icon << bigIcon << true;
    // The small arrows and the tick lie between 8 x 8 and 16 x 16.
    for (const char* name : {"ArrowUp", "ArrowDown", "Tick"})
        QTest::newRow(name) << QString(name) << QSize(8, 8) << QSize(16, 16) << true;
    // The camera pipeline shows it in place of a 640 x 480 camera frame.
    QTest::newRow("NoCam") << QString("NoCam") << QSize(640, 480) << QSize(640, 480) << false;
    QTest::newRow("OrkaVideo") << QString("OrkaVideo") << QSize(640, 360) << QSize(1920, 1080) << false;
}

void tst_GuiResources::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, minSize);
    QFETCH(QSize, maxSize);
    QFETCH(bool, transparentGround);

    // Both spellings in use name the same file.
    for (const QString prefix : {":/Gui/Img/", ":Gui/Img/"})
    {
        const QImage image(prefix + name + ".png");
        // The message names the exact path that failed to load.
        QVERIFY2(!image.isNull(), qPrintable(prefix + name + ".png does not load"));
        QVERIFY(image.width() >= minSize.width() && image.height() >= minSize.height());
        QVERIFY(image.width() <= maxSize.width() && image.height() <= maxSize.height());
        if (transparentGround)
        {
            QVERIFY(image.hasAlphaChannel());
            // The bottom-left pixel must have alpha 0, so an icon drawn on a filled ground fails.
            QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0);
        }
    }
}

void tst_GuiResources::sounds_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"Gunshot", "Reload", "Horn", "TargetHit", "Peep", "Klick"})
        QTest::newRow(name) << QString(name);
}

void tst_GuiResources::sounds()
{
    QFETCH(QString, name);
    // Both prefix spellings are tried for sounds as for pictures.
    for (const QString prefix : {":/Gui/Snd/", ":Gui/Snd/"})
    {
        QFile file(prefix + name + ".wav");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const WavInfo wav = ReadWav(file.readAll());
        // Format problems are reported with the file name and ReadWav's reason.
        QVERIFY2(wav.error.isEmpty(), qPrintable(name + ": " + wav.error));
        QCOMPARE(wav.bits, 16);
        QVERIFY(wav.sampleRate >= 22050);
        // At 44100 Hz this asks for more than 882 frames.
        QVERIFY(wav.frames > wav.sampleRate / 50); // at least 20 ms
        QVERIFY(wav.frames < wav.sampleRate * 5);  // effects, not music
        // 8000 is about a quarter of the 16-bit full scale of 32767.
        QVERIFY2(wav.peak > 8000, "the sound is too quiet to hear");
    }
}

void tst_GuiResources::languages_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : {"de", "en", "fr", "es"})
        QTest::newRow(code) << QString(code);
}

void tst_GuiResources::languages()
{
    QFETCH(QString, code);
    // Loaded the way the station does: resource path without the ".qm".
    QTranslator translator;
    // QTranslator::load tries the name with ".qm" appended as well.
    QVERIFY(translator.load(":Gui/ORKAVideo_" + code));
    // The file itself must also exist under the other prefix spelling.
    QVERIFY(QFile::exists(":/Gui/ORKAVideo_" + code + ".qm"));
}

void tst_GuiResources::menuButtonsTranslated_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");

    // The seven texts of each language line up by index with these sources.
    const char* const sources[] = {"Open", "Save", "Settings", "Exit", "Camera", "Weapons", "Files"};
    const struct
    {
        const char* code;
        const char* texts[7];
    } languages[] = {
        {"de", {"\u00d6ffnen", "Speichern", "Einstellungen", "Beenden", "Kamera", "Waffen", "Dateien"}},
        {"en", {"Open", "Save", "Settings", "Exit", "Camera", "Weapons", "Files"}},
        {"fr", {"Ouvrir", "Enregistrer", "Param\u00e8tres", "Quitter", "Cam\u00e9ra", "Armes", "Fichiers"}},
        {"es", {"Abrir", "Guardar", "Ajustes", "Salir", "C\u00e1mara", "Armas", "Archivos"}},
    };
    for (const auto& language : languages)
        for (int i = 0; i < 7; ++i)
            QTest::addRow("%s %s", language.code, sources[i])
                << QString(language.code) << QString(sources[i]) << QString::fromUtf8(language.texts[i]);
}

void tst_GuiResources::menuButtonsTranslated()
{
    QFETCH(QString, code);
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QTranslator translator;
    QVERIFY(translator.load(":Gui/ORKAVideo_" + code));
    // Looked up in the MainWindow context; translate returns an empty string for a missing entry,
    // so even the English rows need their entries.
    QCOMPARE(translator.translate("MainWindow", qPrintable(source)), translation);
}

void tst_GuiResources::styleSheet()
{
    QFile file(":Gui/Stylesheet.qss");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString qss = QString::fromLatin1(file.readAll());
    // Both colours must appear literally in the sheet.
    QVERIFY(qss.contains("#121212"));
    QVERIFY(qss.contains("#c0272d"));

    // Every picture it names is in the resources.
    QRegularExpression url(R"(url\(([^)]+)\))");
    int urls = 0;
    // Every match is counted, and each must load as an image.
    for (auto it = url.globalMatch(qss); it.hasNext(); ++urls)
    {
        const QString path = it.next().captured(1).trimmed();
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
    QVERIFY(urls >= 3);

    // Qt reports a style sheet it cannot parse only as a warning; make that fatal here.
    static bool parseFailed = false;
    // A lambda without captures converts to a QtMessageHandler, hence the static flag; every other
    // message is swallowed while it is installed.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& msg)
        {
            if (msg.contains("Could not parse"))
                parseFailed = true;
        });
    qApp->setStyleSheet(qss);
    QSpinBox spin;
    QComboBox combo;
    QCheckBox check;
    // ensurePolished applies the application's sheet to each widget, so its rules for these widget
    // types are taken up here.
    for (QWidget* w :
         {static_cast<QWidget*>(&spin), static_cast<QWidget*>(&combo), static_cast<QWidget*>(&check)})
        w->ensurePolished();
    // Handler and sheet are restored before the check, so a failure leaves neither behind for
    // later tests.
    qInstallMessageHandler(previous);
    qApp->setStyleSheet(QString());
    QVERIFY(!parseFailed);
}

QDir tst_GuiResources::Demo()
{
    // An empty variable gives QDir(""), the current folder; every caller skips first in that case.
    const QString dir = qEnvironmentVariable("ORKA_DEMO_DIR");
    return QDir(dir);
}

void tst_GuiResources::demoSettings()
{
    if (qEnvironmentVariableIsEmpty("ORKA_DEMO_DIR"))
        QSKIP("the demo content is not part of this build");
    QFile file(Demo().filePath("ORKAVideo.avd"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(doc.isObject());
    const QJsonObject settings = doc.object();

    const QJsonArray playlist = settings.value("playlist").toArray();
    QVERIFY(playlist.size() >= 3);
    bool hasSlideshow = false;
    for (const QJsonValue& entry : playlist)
    {
        const QString path = entry.toObject().value("File").toString();
        // Playlist paths are tested as written, so relative ones resolve against the working
        // folder, not the demo folder.
        QVERIFY2(QFileInfo(path).isFile(), qPrintable("playlist entry missing: " + path));
        hasSlideshow = hasSlideshow || path.endsWith(".dia");
    }
    QVERIFY(hasSlideshow);
    QVERIFY(!settings.value("weapons").toArray().isEmpty());
    QVERIFY(settings.value("camera").isObject());
    QVERIFY(settings.value("language").isString());
}

void tst_GuiResources::demoTextFiles()
{
    if (qEnvironmentVariableIsEmpty("ORKA_DEMO_DIR"))
        QSKIP("the demo content is not part of this build");
    const QDir demo = Demo();

    const QStringList distances = Lines(demo.filePath("TargetDistances.txt"));
    QVERIFY(!distances.isEmpty());
    for (const QString& line : distances)
    {
        // Each line is a file name relative to the demo folder and a positive number, split by
        // '|'.
        const QStringList parts = line.split('|');
        QCOMPARE(parts.size(), 2);
        QVERIFY2(demo.exists(parts[0].trimmed()), qPrintable(line));
        // toInt gives 0 for text that is not a number, so this also rejects it.
        QVERIFY(parts[1].toInt() > 0);
    }

    int shots = 0;
    int lastMs = -1;
    for (const QString& line : Lines(demo.filePath("scenario.txt")))
    {
        if (line.trimmed().startsWith('#'))
            continue;
        // Three or four fields: time in ms, x and y, with an optional fourth field left unchecked.
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        QVERIFY2(f.size() == 3 || f.size() == 4, qPrintable(line));
        const int ms = f[0].toInt();
        const int x = f[1].toInt();
        const int y = f[2].toInt();
        // Times must rise strictly; lastMs starts at -1, so the first time may be 0.
        QVERIFY2(ms > lastMs, qPrintable(line));
        // Coordinates must lie within a 1920 x 1080 picture.
        QVERIFY2(x >= 0 && x < 1920 && y >= 0 && y < 1080, qPrintable(line));
        lastMs = ms;
        ++shots;
    }
    QVERIFY(shots >= 3);
    // Shots keep coming for a while after start, not only in the first minute.
    QVERIFY(lastMs >= 20 * 60000);
}

void tst_GuiResources::demoSlideshow()
{
    if (qEnvironmentVariableIsEmpty("ORKA_DEMO_DIR"))
        QSKIP("the demo content is not part of this build");
    const QDir show(Demo().filePath("Slideshow"));
    const QStringList script = Lines(show.filePath("Demo.dia"));
    QVERIFY(!script.isEmpty());

    // Every file the script opens or plays lies in its folder, with exactly that name.
    const QRegularExpression command(R"re(^\s*(OPEN|OPEN_SCORE|OPEN_DECAL|SOUND)\s+"([^"]*)")re");
    int files = 0;
    for (const QString& line : script)
    {
        // Capture 2 is the quoted name; empty quotes are skipped.
        const QRegularExpressionMatch m = command.match(line);
        if (!m.hasMatch() || m.captured(2).isEmpty())
            continue;
        // An exact match against the folder's file names, so a difference in case fails.
        QVERIFY2(show.entryList(QDir::Files).contains(m.captured(2)), qPrintable(line));
        ++files;
    }
    QVERIFY(files >= 5);

    // The score picture codes the ring in red: the centre is the ten, the corner a miss.
    const QImage score(show.filePath("Ringscheibe_Wertung.png"));
    QVERIFY(!score.isNull());
    const QImage target(show.filePath("Ringscheibe.png"));
    // Equal aspect ratios, compared by cross-multiplying to avoid rounding: 800 x 600 and 400 x
    // 300 give 800 * 300 = 600 * 400.
    QCOMPARE(score.width() * target.height(), score.height() * target.width());
    // The centre column at 52 / 100 of the height, in integer arithmetic: row 312 of a
    // 600-pixel-high picture.
    QCOMPARE(score.pixel(score.width() / 2, score.height() * 52 / 100), qRgb(250, 0, 0));
    // The top-left corner must be plain black.
    QCOMPARE(score.pixel(0, 0), qRgb(0, 0, 0));
}

// With QApplication included, QTEST_MAIN creates a QApplication, which the widgets of styleSheet
// need.
QTEST_MAIN(tst_GuiResources)
#include "tst_GuiResources.moc"
