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
// a pixel (gray: one; colour: red, green, blue), each of B / samples bytes, each plane
// holding the samples of the side(s): 8 bits one byte each, 12 bits two samples in three
// bytes, 16 bits big-endian words. How a plane's samples are ordered:
//  - A window over the sensor's whole line (left 0, width = the record's maximum width):
//    the segments of the side(s) are interleaved sample by sample in raw order (three
//    segments simplex, six duplex), P = width / 3 sample positions each. The segment
//    tables are scaled with the resolution (x / 600, rounded toward zero: exactly halved at
//    300 dpi). A segment keeps the positions of its kept parts, in order, from its
//    destination on: the front segments one after another from the line start, the back
//    ones from the front's full length (kept plus dropped) on. The back side's kept run is
//    then mirrored.
//  - Any narrower window: each side's pixels in order, the front then the back.
//  - The adjustment reads (scan kinds whose window identifier is 253 to 255): the lines are
//    passed on as they are; the adjustment decoders take them apart.
// 8-bit lines give 8-bit strips; 12- and 16-bit lines give strips of 16-bit samples
// (native byte order) holding the values as read.
// Nothing is read past a raw line or written past a converted line, whatever the geometry:
// positions past what a plane holds are not read, writes past the plane are dropped.
//
// A strip has the width sides x width, the height of the whole lines converted, plane
// layout 1, and per plane: for 8 bits B / samples bytes, for 12 and 16 bits two bytes per
// pixel; its lines are samples x bytes per line apart.
class CRawToImage {
public:
  CRawToImage(const CSetting& setting, int sensorLayoutType);

  // The raw line length B; 0 when the record describes no line.
  size_t RawLineBytes() const { return lineBytes_; }
  // Bytes of one converted line, all planes.
  size_t ConvertedLineBytes() const { return planes_ * outPlaneBytes_; }
  bool Reorders() const { return mode_ != Mode::kPassThrough; }

  // Where one side's picture lies within each converted plane, in samples.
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

  // Whether the scan kind's lines are passed on for the adjustment decoders.
  static bool IsAdjustmentRead(int32_t scanKind);

private:
  enum class Mode { kSegmented, kInOrder, kPassThrough };
  struct Segment {
    size_t rawIndex;  // place among the present segments, in raw order
    size_t destination;
    size_t keptRanges[2][2];  // [begin, end) positions, at most two
    size_t rangeCount;
  };

  template <typename Sample>
  void ConvertPlane(const Sample* in, size_t available, Sample* out) const;
  void PlaneSamples(const uint8_t* raw, std::vector<uint16_t>& samples) const;

  Mode mode_ = Mode::kPassThrough;
  size_t lineBytes_ = 0;
  size_t rawPlaneBytes_ = 0;
  size_t outPlaneBytes_ = 0;
  size_t outPlaneSamples_ = 0;
  size_t planes_ = 1;
  int32_t width_ = 0;  // sides x width
  int32_t bits_ = 0;
  int32_t outBits_ = 0;
  int32_t samples_ = 0;
  int32_t xResolution_ = 0;
  int32_t yResolution_ = 0;
  size_t positions_ = 0;  // P
  std::vector<Segment> segments_;
  SideRun front_;
  SideRun back_;
  mutable std::vector<uint16_t> scratch_;    // one raw plane, unpacked
  mutable std::vector<uint16_t> converted_;  // one converted plane
};
