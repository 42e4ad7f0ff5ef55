/*
 * Renders the painted lamp, sensor and sensor-version pictures to QImages and checks them by
 * pixel. A lit lamp is brighter at its centre than a dark one, and its corners are transparent. An
 * actuated sensor has no red beam near its receiver. The four version images are all different.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "gui/framework/PaintedPictures.h"

namespace {

// Sums the three channels, giving 0 for black up to 765 for white.
int Brightness(const QImage& image, int x, int y) {
  QColor c = image.pixelColor(x, y);
  return c.red() + c.green() + c.blue();
}

// Scans the half-open range [fromX, toX) on one row for an opaque, strongly red pixel.
bool HasRedBeamBetween(const QImage& image, int fromX, int toX, int y) {
  for (int x = fromX; x < toX; ++x) {
    QColor c = image.pixelColor(x, y);
    if (c.alpha() > 0 && c.red() > 180 && c.green() < 100 && c.blue() < 100) return true;
  }
  return false;
}

TEST(PaintedPicturesTest, LitLampIsBrighterThanDarkLamp) {
  for (int size : {16, 24, 48}) {
    QImage lit = DrawLamp(true, size).toImage();
    QImage dark = DrawLamp(false, size).toImage();
    ASSERT_EQ(lit.size(), QSize(size, size));
    int c = size / 2;
    EXPECT_GT(Brightness(lit, c, c), Brightness(dark, c, c) + 100) << size;
    // Corners stay transparent, so the lamp sits on any background.
    EXPECT_EQ(lit.pixelColor(0, 0).alpha(), 0);
  }
}

TEST(PaintedPicturesTest, ActuatedSensorBreaksTheBeam) {
  const int w = 48;
  const int h = 48;
  QImage released = DrawSensor(false, w, h).toImage();
  QImage actuated = DrawSensor(true, w, h).toImage();
  // For the 48-pixel sensor this is row 21, and the scanned columns are 26 through 31.
  int beamY = static_cast<int>(h * 0.45);
  // Near the receiver arm the beam is there only while the sensor is released.
  int fromX = static_cast<int>(w * 0.55);
  int toX = static_cast<int>(w * 0.67);
  EXPECT_TRUE(HasRedBeamBetween(released, fromX, toX, beamY));
  EXPECT_FALSE(HasRedBeamBetween(actuated, fromX, toX, beamY));
}

TEST(PaintedPicturesTest, SensorVersionImagesDifferPerVersion) {
  QImage images[4];
  for (int version = 0; version < 4; ++version) {
    images[version] = DrawSensorVersionImage(version, 48).toImage();
    EXPECT_EQ(images[version].size(), QSize(48, 48));
  }
  for (int a = 0; a < 4; ++a) {
    // Compares every pair once, which is six comparisons for four images.
    for (int b = a + 1; b < 4; ++b) EXPECT_NE(images[a], images[b]) << a << " " << b;
  }
}

}  // namespace
