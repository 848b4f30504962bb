#pragma once

class QImage;
class QSize;

// The pictures of the demo content, drawn by code. Every function returns a new
// picture of the given size (or its fixed size) and draws the same for the same size.
namespace DemoArt
{

// A ten-ring target card on a dark range wall.
QImage RingTarget(const QSize& size);

// The score picture of RingTarget at any size: ring n is filled with red n x 25
// (green and blue 0), everything off the rings is black. Drawn without smoothing so
// that every pixel carries an exact ring code.
QImage RingTargetScore(const QSize& size);

// A figure target: a dark silhouette with lighter scoring zones on a paper card.
QImage FigureTarget(const QSize& size);

// Five round steel plates on a rack in front of a sand berm.
QImage FallingPlates(const QSize& size);

// A dim indoor range with baffles and a backstop; the backdrop of the moving plate.
QImage IndoorRange(const QSize& size);

// The slideshow's title picture.
QImage Title(const QSize& size);

// A 28 x 28 bullet hole on transparent ground.
QImage BulletHole();

// A 96 x 96 orange plate with a white rim on transparent ground.
QImage Plate();

// Frame number frame of the demo video (fps frames per second): an outdoor range
// with a ring target and a plate swinging across, a running clock and the frame number.
QImage VideoFrame(const QSize& size, int frame, int fps);

} // namespace DemoArt
