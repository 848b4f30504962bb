/*
 * Produces the text files of the demo folder as byte arrays: the slideshow script, the list of
 * target distances, the shot list of the simulated camera and the station's settings. The caller
 * then hands each array to Write. The builders share no state and can be called in any order, and
 * the caller supplies the lists that vary. Settings leaves the file format to
 * SettingsFile::ToJson, and Write is the only function here that touches the disk.
 */
#include "DemoFiles.h"
#include "SettingsFile.h"

#include <QByteArray>
#include <QSaveFile>
#include <QTextStream>

#include <utility>

namespace
{

// Distances of the demo media in metres.
const std::pair<const char*, int> Distances[] = {
    {"Demo.mp4", 50},
    {"Ringscheibe.png", 10},
    {"Figurscheibe.jpg", 25},
    {"Fallscheiben.jpg", 15},
};

} // namespace

namespace DemoFiles
{

// The script reads the ring as $HIT_SCORE_RED / 25, which matches the score picture's coding: red
// 250 gives ring 10, and black gives 0, which counts as a miss. A shot is counted once, by
// comparing $SHOT_COUNT with $SEEN. The plate moves 14 per 0.02 s wait and turns at $IMG_X and
// $RIGHT_END, and each turn ends a pass. Its hit box reaches 20 past the 96-wide plate on each
// side, so a plate at x 500 takes shots from 480 to 596.
QByteArray SlideshowScript()
{
    // Block keywords (ELSE, ENDIF, ENDWHILE) stand alone on their lines: a comment
    // beside them would make the line fail.
    return QByteArray(R"(# ORKA Video demo slideshow
# Stage 1: five shots at the ring target. The score picture
# Ringscheibe_Wertung.png lies invisibly over the target: its red component
# is the ring times 25 (ring 10 = 250), black is a miss.
# Stage 2: a plate (the decal) sweeps across the range three times.
# At the end, Enter starts the show again.
OPEN "Titel.png"
$TEXT_SIZE = 26
$TEXT_RED = 255
$TEXT_GREEN = 255
$TEXT_BLUE = 255
$TEXT_X = $IMG_X + 40
$TEXT_Y = $IMG_Y + $IMG_HEIGHT - 150
PRINT "Fünf Schuss auf die Ringscheibe,\ndanach das bewegte Ziel."
WAIT 0.5
SOUND "Horn.wav"
WAIT 3.5

:start
OPEN "Ringscheibe.png"
OPEN_SCORE "Ringscheibe_Wertung.png"
OPEN_DECAL ""
$TEXT_X = $IMG_X + 30
$TEXT_Y = $IMG_Y + 30
$SEEN = $SHOT_COUNT
$SHOTS = 0
$TOTAL = 0
PRINT "Ringscheibe: 5 Schuss"
WHILE $SHOTS < 5
IF $SHOT_COUNT > $SEEN
$SEEN = $SHOT_COUNT
$SHOTS += 1
$RING = $HIT_SCORE_RED / 25
$TOTAL += $RING
# the bullet hole decal marks the last shot
OPEN_DECAL "Einschuss.png"
$DECAL_X = $HIT_X - 14
$DECAL_Y = $HIT_Y - 14
IF $RING > 0
SOUND "TargetHit.wav"
PRINT "Schuss " + $SHOTS + ": " + $RING + " Ringe\nSumme: " + $TOTAL
ELSE
SOUND "Klick.wav"
PRINT "Schuss " + $SHOTS + ": daneben\nSumme: " + $TOTAL
ENDIF
ENDIF
WAIT 0.05
ENDWHILE
WAIT 1
SOUND "Horn.wav"
PRINT "Ringscheibe: " + $TOTAL + " von 50 Ringen"
WAIT 3

OPEN "Schiessstand.png"
OPEN_DECAL "Klappscheibe.png"
$DECAL_X = $IMG_X
$DECAL_Y = $IMG_Y + $IMG_HEIGHT / 2 - 48
$RIGHT_END = $IMG_X + $IMG_WIDTH - 96
$STEP = 14
$PASSES = 0
$PLATES = 0
$SEEN = $SHOT_COUNT
PRINT "Bewegtes Ziel: 3 Durchgänge"
SOUND "Peep.wav"
WHILE $PASSES < 3
$DECAL_X += $STEP
IF $DECAL_X > $RIGHT_END
$DECAL_X = $RIGHT_END
$STEP = -14
$PASSES += 1
ENDIF
IF $DECAL_X < $IMG_X
$DECAL_X = $IMG_X
$STEP = 14
$PASSES += 1
ENDIF
IF $SHOT_COUNT > $SEEN
$SEEN = $SHOT_COUNT
# the plate has moved on since the shot: allow some lead
$LEFT = $DECAL_X - 20
$RIGHT = $DECAL_X + 116
$TOP = $DECAL_Y
$BOTTOM = $DECAL_Y + 96
IF $HIT_X >= $LEFT AND $HIT_X <= $RIGHT AND $HIT_Y >= $TOP AND $HIT_Y <= $BOTTOM
$PLATES += 1
SOUND "TargetHit.wav"
PRINT "Bewegtes Ziel: " + $PLATES + " Treffer"
ELSE
SOUND "Klick.wav"
ENDIF
ENDIF
WAIT 0.02
ENDWHILE

OPEN_DECAL ""
SOUND "Horn.wav"
PRINT "Ergebnis\nRingscheibe: " + $TOTAL + " von 50 Ringen\nBewegtes Ziel: " + $PLATES + " Treffer\n\nEnter: noch einmal"
$T = $RUNTIME
WHILE $RUNTIME - $T < 20
IF $KEY_ENTER
GOTO :start
ENDIF
WAIT 0.1
ENDWHILE
PRINT ""
)");
}

// Lines follow the order of the Distances table, not of mediaNames. Names missing from the table
// are left out, and an empty list gives an empty array: {"Ringscheibe.png", "Demo.mp4"} gives
// "Demo.mp4|50\nRingscheibe.png|10\n".
QByteArray TargetDistances(const QStringList& mediaNames)
{
    QByteArray out;
    for (const auto& [name, metres] : Distances)
        if (mediaNames.contains(name))
            out += QByteArray(name) + "|" + QByteArray::number(metres) + "\n";
    return out;
}

QByteArray CameraScenario()
{
    struct Shot
    {
        int ms, x, y, duration;
    };
    // Spread over the minute and the screen: mostly near the centre, where the
    // demo targets are, some wide, pulses of different lengths.
    const Shot shots[] = {
        {5000, 960, 560, 30},   {9000, 1010, 520, 30},   {13000, 900, 600, 50}, {17000, 960, 540, 20},
        {21000, 1120, 430, 30}, {25000, 780, 700, 80},   {29000, 300, 200, 30}, {33000, 1650, 880, 30},
        {37000, 960, 540, 40},  {41000, 1300, 560, 30},  {45000, 620, 560, 30}, {49000, 960, 300, 60},
        {53000, 960, 800, 30},  {57000, 1000, 575, 100},
    };
    // The minute repeats for half an hour, so a trainer who looks around first
    // and calibrates later still sees shots arrive.
    constexpr int minutes = 30;
    QByteArray out = "# Shots of the simulated camera for the demo.\n"
                     "# t_ms x y [duration_ms]: milliseconds after the camera opened,\n"
                     "# a point on the 1920 x 1080 screen, the pulse length (default 30 ms).\n";
    // Each minute adds 60000 ms to the same 14 shots, giving 420 lines after the three header
    // lines. Every offset is below 60000, so the times keep rising. The second shot of minute 2
    // becomes "129000 1010 520 30", and the duration is written even though the header calls it
    // optional.
    for (int minute = 0; minute < minutes; ++minute)
        for (const Shot& s : shots)
            out += QString("%1 %2 %3 %4\n")
                       .arg(minute * 60000 + s.ms)
                       .arg(s.x)
                       .arg(s.y)
                       .arg(s.duration)
                       .toLatin1();
    return out;
}

QByteArray Settings(const QStringList& playlist)
{
    StationSettings settings;
    settings.Language = "de";
    const std::pair<const char*, int> guns[] = {
        {"Pistole", 350}, {"Gewehr", 900}, {"Laser (ohne Flugzeit)", 0}};
    for (const auto& [name, v0] : guns)
    {
        Weapon weapon;
        weapon.Name = name;
        weapon.V0 = v0;
        // A speed of 0 turns the flight time off, as for the laser entry, and the weapons keep the
        // order of guns.
        weapon.UseV0 = v0 > 0;
        settings.Weapons << weapon;
    }
    settings.Playlist = playlist;
    // No camera block beyond its name: the station then keeps the camera it finds and
    // its own thresholds instead of corners that belong to another set-up.
    settings.Camera.Name = "NoCam";
    return SettingsFile::ToJson(settings);
}

bool Write(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    // The && chain stops at the first failing step, so a short write is never committed. An
    // uncommitted QSaveFile discards its temporary file and leaves any existing file at path as it
    // was.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    QTextStream(stderr) << "orka_make_demo: cannot write " << path << ": " << file.errorString() << '\n';
    return false;
}

} // namespace DemoFiles
