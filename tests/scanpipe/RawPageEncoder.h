#pragma once
// Builds raw scan lines the way the device sends them, written from the description of the
// raw layouts (not from the tool's decoders), so that tests can check the decoders against
// a page whose content is known.
#include <cstdint>
#include <functional>
#include <vector>

struct RawGeometry {
  int layoutType = 0;    // image sensor version 0..3
  int xResolution = 600;
  bool duplex = false;
  int planes = 1;        // 1 gray, 3 colour
  int bits = 8;          // 8, 12 or 16
  int width = 0;         // pixels of one side as the window asks for them
};

// The picture: the level of picture pixel x of a side and plane in line y (8 bits).
using Picture = std::function<uint8_t(int side, int plane, int x, int y)>;
// A picture whose every pixel differs from its neighbours.
uint8_t TestPicture(int side, int plane, int x, int y);
// The sample an ordinary line of that depth carries for a picture level: 8 bits the level,
// 12 and 16 bits the level x 16 + 5.
uint16_t PictureSample(const RawGeometry& g, uint8_t level);
// Value of the dummy and gap pixels.
constexpr uint16_t kDummy = 0xEE;

// The sensor's whole line at a resolution: the widest window (pixels of one side).
int SensorLineWidth(int layoutType, int xResolution);

// Bytes of one raw line (all planes).
size_t RawLineSize(const RawGeometry& g);

// One raw line of an ordinary scan:
//  - a window over the sensor's whole line: each side's three sensor segments (dummies
//    included; part lengths scaled from 600 dpi, x / 600 rounded down) are read one sample
//    per segment in turn, in raw order; a side's kept pixels run across its segments, the
//    back side's from the right (it is mirrored after reading); width / 3 samples per
//    segment are sent;
//  - a narrower window: each side's pixels in order.
// Planes follow each other, each padded to its share of the line.
std::vector<uint8_t> EncodeLine(const RawGeometry& g, int y, const Picture& picture);

// Where a side's kept run starts in a decoded plane, and how long it is.
int KeptWidth(const RawGeometry& g);
int SideStart(const RawGeometry& g, int side);

// One raw line of an adjustment read: per plane the samples of the sides in pixel order
// (front then back, sides x width of them, levels(side, plane, column)), sent in the
// feeder's readout order when both sides are read, packed as the depth wants.
using Levels = std::function<uint16_t(int side, int plane, int column)>;
std::vector<uint8_t> EncodeLine12(const RawGeometry& g, const Levels& levels);
