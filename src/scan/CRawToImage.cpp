#include "scan/CRawToImage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kMaxLine = static_cast<size_t>(std::numeric_limits<int32_t>::max());

// [start, start + length) cut to a plane of planeBytes.
CRawToImage::SideRun CutRun(size_t start, size_t length, size_t planeBytes) {
  if (start >= planeBytes) return {planeBytes, 0};
  return {start, std::min(length, planeBytes - start)};
}

}  // namespace

CRawToImage::CRawToImage(const CSetting& setting, int sensorLayoutType) {
  const tagSETTING& r = setting.Record();
  const bool duplex = r.duplex != 0;
  const size_t sides = duplex ? 2 : 1;
  const int32_t width = std::max(r.width, 0);
  bits_ = r.bitsPerSample;
  samples_ = r.samplesPerPixel;
  planes_ = std::max<size_t>(r.samplesPerPixel, 1);
  xResolution_ = r.xResolution;
  yResolution_ = r.yResolution;
  width_ = static_cast<int32_t>(std::min<int64_t>(int64_t{width} * static_cast<int64_t>(sides), kMaxLine));
  lineBytes_ = r.bytesPerLine > 0 ? static_cast<size_t>(r.bytesPerLine) : 0;
  planeBytes_ = lineBytes_ / planes_;
  if (planeBytes_ == 0) lineBytes_ = 0;  // no plane fits: no line can be formed

  if (bits_ != 8) {
    mode_ = Mode::kPassThrough;
    front_ = {0, planeBytes_};
    return;
  }
  if (!HasSegmentedReadout(r.xResolution)) {
    mode_ = Mode::kInOrder;
    front_ = CutRun(0, static_cast<size_t>(width), planeBytes_);
    if (duplex) back_ = CutRun(static_cast<size_t>(width), static_cast<size_t>(width), planeBytes_);
    return;
  }

  mode_ = Mode::kSegmented;
  const SegmentLayout layout = SegmentLayoutAt(sensorLayoutType, r.xResolution);
  // Destinations: front segments from the line start, back ones from the front's full length.
  size_t frontDestinations[3];
  size_t backDestinations[3];
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    frontDestinations[k] = at;
    at += static_cast<size_t>(layout.front[static_cast<size_t>(k)].Kept());
  }
  at = static_cast<size_t>(layout.FrontTotal());
  for (int k = 0; k < 3; ++k) {
    backDestinations[k] = at;
    at += static_cast<size_t>(layout.back[static_cast<size_t>(k)].Kept());
  }
  // Present segments in raw order: the front table is looked at first, then the back one
  // (only for duplex).
  for (int order = 0; order < 6; ++order) {
    const SegmentEntry* entry = nullptr;
    size_t destination = 0;
    for (size_t k = 0; k < 3 && !entry; ++k)
      if (layout.front[k].rawOrder == order) entry = &layout.front[k], destination = frontDestinations[k];
    for (size_t k = 0; k < 3 && !entry && duplex; ++k)
      if (layout.back[k].rawOrder == order) entry = &layout.back[k], destination = backDestinations[k];
    if (!entry) continue;
    Segment segment{segments_.size(), destination, {}, 0};
    const size_t first = static_cast<size_t>(entry->firstLength);
    const size_t second = static_cast<size_t>(entry->secondLength);
    if (entry->keepFirst) {
      segment.keptRanges[segment.rangeCount][0] = 0;
      segment.keptRanges[segment.rangeCount][1] = first;
      ++segment.rangeCount;
    }
    if (entry->keepSecond) {
      segment.keptRanges[segment.rangeCount][0] = first;
      segment.keptRanges[segment.rangeCount][1] = first + second;
      ++segment.rangeCount;
    }
    segments_.push_back(segment);
  }
  // P: width / 3 positions per segment, but never more than the plane holds.
  positions_ = std::min(static_cast<size_t>(width) / 3, segments_.empty() ? 0 : planeBytes_ / segments_.size());
  front_ = CutRun(0, static_cast<size_t>(layout.FrontKept()), planeBytes_);
  if (duplex) back_ = CutRun(static_cast<size_t>(layout.FrontTotal()), static_cast<size_t>(layout.BackKept()), planeBytes_);
}

int32_t CRawToImage::FullSegmentWidth(int sensorLayoutType, int xResolution) {
  if (!HasSegmentedReadout(xResolution)) return 0;
  return SegmentLayoutAt(sensorLayoutType, xResolution).FrontTotal();
}

void CRawToImage::ConvertPlane(const uint8_t* raw, uint8_t* out) const {
  const size_t n = segments_.size();
  for (const Segment& segment : segments_) {
    size_t destination = segment.destination;
    const uint8_t* in = raw + segment.rawIndex;
    for (size_t range = 0; range < segment.rangeCount; ++range) {
      const size_t begin = std::min(segment.keptRanges[range][0], positions_);
      const size_t end = std::min(segment.keptRanges[range][1], positions_);
      if (destination >= planeBytes_) break;
      const size_t count = std::min(end - begin, planeBytes_ - destination);
      uint8_t* to = out + destination;
      const uint8_t* from = in + begin * n;
      for (size_t i = 0; i < count; ++i, from += n) to[i] = *from;
      destination += end - begin;
    }
  }
}

void CRawToImage::MirrorBack(uint8_t* out) const {
  if (back_.length > 1) std::reverse(out + back_.start, out + back_.start + back_.length);
}

void CRawToImage::ConvertLine(const uint8_t* raw, uint8_t* out) const {
  if (mode_ == Mode::kPassThrough) {
    std::memcpy(out, raw, ConvertedLineBytes());
    return;
  }
  for (size_t plane = 0; plane < planes_; ++plane) {
    const uint8_t* in = raw + plane * planeBytes_;
    uint8_t* to = out + plane * planeBytes_;
    if (mode_ == Mode::kSegmented) ConvertPlane(in, to);
    else std::memcpy(to, in, planeBytes_);
    MirrorBack(to);
  }
}

std::unique_ptr<CMessageImage> CRawToImage::MakeStrip(int32_t lines) const {
  auto strip = CMessageImage::Create(width_, static_cast<int32_t>(planeBytes_), lines, bits_, samples_, 1);
  // Plane layout 1 keeps every plane of a line together: the line stride is samples x
  // bytes per line, which the definition alone does not allocate for colour.
  if (strip && planes_ > 1 && !strip->SetHeight(lines)) return nullptr;
  if (strip) strip->SetResolution(xResolution_, yResolution_);
  return strip;
}

namespace {

// Whole lines that fit total bytes, as a line count an image can have.
int32_t WholeLines(size_t total, size_t lineBytes) {
  if (lineBytes == 0) return 0;
  return static_cast<int32_t>(std::min<size_t>(total / lineBytes, kMaxLine));
}

}  // namespace

std::unique_ptr<CMessageImage> CRawToImage::Convert(CByteArray& working) const {
  const int32_t lines = WholeLines(working.GetSize(), lineBytes_);
  auto strip = MakeStrip(lines);
  const size_t consumed = static_cast<size_t>(lines) * lineBytes_;
  if (strip)
    for (int32_t r = 0; r < lines; ++r)
      ConvertLine(working.GetData() + static_cast<size_t>(r) * lineBytes_,
                  strip->GetData() + static_cast<size_t>(r) * ConvertedLineBytes());
  std::vector<uint8_t>& bytes = working.Vector();
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(consumed));
  return strip;
}

std::unique_ptr<CMessageImage> CRawToImage::Convert(CByteArray& pending, const CByteArray& incoming) const {
  if (lineBytes_ == 0 || pending.GetSize() >= lineBytes_) {
    // Nothing to gain from keeping the parts apart.
    pending.Append(incoming.Bytes());
    return Convert(pending);
  }
  const size_t head = pending.GetSize();
  const int32_t lines = WholeLines(head + incoming.GetSize(), lineBytes_);
  auto strip = MakeStrip(lines);
  size_t used = 0;  // bytes of incoming consumed
  int32_t r = 0;
  if (head > 0 && lines > 0) {
    // The line that spans both parts is the only one copied before it is converted.
    std::vector<uint8_t> joined(pending.GetData(), pending.GetData() + head);
    used = lineBytes_ - head;
    joined.insert(joined.end(), incoming.GetData(), incoming.GetData() + used);
    if (strip) ConvertLine(joined.data(), strip->GetData());
    r = 1;
  }
  for (; r < lines; ++r, used += lineBytes_)
    if (strip) ConvertLine(incoming.GetData() + used, strip->GetData() + static_cast<size_t>(r) * ConvertedLineBytes());
  if (lines == 0) {
    pending.Append(incoming.Bytes());
  } else {
    pending.RemoveAll();
    pending.Append(incoming.Bytes().subspan(used));
  }
  return strip;
}
