#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/CByteArray.h"
#include "scan/CMessageImage.h"
#include "scan/CSetting.h"
#include "scan/SegmentLayout.h"

// Turns raw scan lines into image strips, putting the sensor segments of every line in
// pixel order.
//
// The raw line is B bytes (the record's bytes per line). It holds one plane per sample of
// a pixel (gray: one; colour: red, green, blue), each of B / samples bytes. How a plane is
// laid out:
//  - 8 bits at 300 or 600 dpi: the segments of the side(s) are interleaved sample by
//    sample in raw order (three segments simplex, six duplex), so each segment has
//    P = min(width / 3, plane bytes / segments) sample positions. A segment keeps the
//    positions of its kept parts, in order, from its destination on: the front segments
//    one after another from the line start, the back ones from the front's full length
//    (kept plus dropped) on. The back side's kept run is then mirrored.
//  - 8 bits at any other resolution: the device sends each side's pixels in order, the
//    front then the back; only the back side is mirrored.
//  - 12 and 16 bits (adjustment and capture reads): lines are passed on as they are; their
//    own decoders unpack them.
// Nothing is read past a raw line or written past a converted line, whatever the geometry:
// writes that would fall past the plane are dropped.
//
// A strip has the width sides x width, height = whole lines converted, the record's bits
// and samples, plane layout 1 and B / samples bytes per line, so one converted line (all
// its planes) is B bytes, like the raw line.
class CRawToImage {
public:
  CRawToImage(const CSetting& setting, int sensorLayoutType);

  // The raw line length B; 0 when the record describes no line.
  size_t RawLineBytes() const { return lineBytes_; }
  size_t PlaneBytes() const { return planeBytes_; }
  // Bytes of one converted line, all planes: B, less a remainder B leaves over the planes.
  size_t ConvertedLineBytes() const { return planes_ * planeBytes_; }
  bool Reorders() const { return mode_ != Mode::kPassThrough; }

  // Where one side's picture lies within each converted plane.
  struct SideRun {
    size_t start = 0;
    size_t length = 0;
  };
  SideRun Front() const { return front_; }
  // Empty for a simplex scan.
  SideRun Back() const { return back_; }

  // Converts one raw line of RawLineBytes() bytes into out (ConvertedLineBytes() bytes).
  // The gaps of out that no segment writes are left as they are.
  void ConvertLine(const uint8_t* raw, uint8_t* out) const;

  // A zeroed strip of that many converted lines; null when the memory cannot be had.
  std::unique_ptr<CMessageImage> MakeStrip(int32_t lines) const;

  // Converts the whole lines at the front of working into one strip and removes them from
  // working (a partial line stays). Null when the strip cannot be had; the lines are then
  // dropped all the same, so the stream goes on.
  std::unique_ptr<CMessageImage> Convert(CByteArray& working) const;
  // The same over pending followed by incoming without joining them first: only a line
  // that spans both is copied. pending becomes the partial line left over.
  std::unique_ptr<CMessageImage> Convert(CByteArray& pending, const CByteArray& incoming) const;

  // The raw width of one side at which every segment is delivered whole (the sensor's
  // full line); 0 at resolutions without segmented readout.
  static int32_t FullSegmentWidth(int sensorLayoutType, int xResolution);

private:
  enum class Mode { kSegmented, kInOrder, kPassThrough };
  struct Segment {
    size_t rawIndex;  // place among the present segments, in raw order
    size_t destination;
    size_t keptRanges[2][2];  // [begin, end) positions, at most two
    size_t rangeCount;
  };

  void ConvertPlane(const uint8_t* raw, uint8_t* out) const;
  void MirrorBack(uint8_t* out) const;

  Mode mode_ = Mode::kPassThrough;
  size_t lineBytes_ = 0;
  size_t planeBytes_ = 0;
  size_t planes_ = 1;
  int32_t width_ = 0;  // sides x width
  int32_t bits_ = 0;
  int32_t samples_ = 0;
  int32_t xResolution_ = 0;
  int32_t yResolution_ = 0;
  size_t positions_ = 0;  // P
  std::vector<Segment> segments_;
  SideRun front_;
  SideRun back_;
};
