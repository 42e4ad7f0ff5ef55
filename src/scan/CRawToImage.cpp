#include "scan/CRawToImage.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "adjust/RawSamples.h"
#include "scan/CScanReader.h"

namespace {

constexpr size_t kMaxLine = static_cast<size_t>(std::numeric_limits<int32_t>::max());

// [start, start + length) cut to a plane of size samples.
CRawToImage::SideRun CutRun(size_t start, size_t length, size_t size) {
  if (start >= size) return {size, 0};
  return {start, std::min(length, size - start)};
}

// Whole lines that fit total bytes, as a line count an image can have.
int32_t WholeLines(size_t total, size_t lineBytes) {
  if (lineBytes == 0) return 0;
  return static_cast<int32_t>(std::min<size_t>(total / lineBytes, kMaxLine));
}

}  // namespace

bool CRawToImage::IsAdjustmentRead(int32_t scanKind) {
  const std::optional<uint8_t> id = CScanReader::WindowIdentifierFor(scanKind);
  return id && *id >= 253;
}

CRawToImage::CRawToImage(const CSetting& setting, int sensorLayoutType) {
  const tagSETTING& r = setting.Record();
  const bool duplex = r.duplex != 0;
  const size_t sides = duplex ? 2 : 1;
  const size_t width = static_cast<size_t>(std::max(r.width, 0));
  bits_ = r.bitsPerSample;
  samples_ = r.samplesPerPixel;
  planes_ = std::max<size_t>(r.samplesPerPixel, 1);
  xResolution_ = r.xResolution;
  yResolution_ = r.yResolution;
  width_ = static_cast<int32_t>(std::min(width * sides, kMaxLine));
  lineBytes_ = r.bytesPerLine > 0 ? static_cast<size_t>(r.bytesPerLine) : 0;
  rawPlaneBytes_ = lineBytes_ / planes_;
  if (rawPlaneBytes_ == 0) lineBytes_ = 0;  // no plane fits: no line can be formed

  const bool known = bits_ == 8 || bits_ == 12 || bits_ == 16;
  if (IsAdjustmentRead(r.scanKind) || !known) {
    mode_ = Mode::kPassThrough;
    outBits_ = bits_;
    outPlaneBytes_ = rawPlaneBytes_;
    outPlaneSamples_ = rawPlaneBytes_;
    front_ = {0, rawPlaneBytes_};
    return;
  }
  if (bits_ == 8) {
    outBits_ = 8;
    outPlaneSamples_ = rawPlaneBytes_;
    outPlaneBytes_ = rawPlaneBytes_;
  } else {
    outBits_ = 16;
    outPlaneSamples_ = static_cast<size_t>(width_);
    // Two bytes a sample; a plane that would not fit the 32-bit line field takes no line.
    outPlaneBytes_ = 2 * outPlaneSamples_ <= kMaxLine ? 2 * outPlaneSamples_ : 0;
    if (outPlaneBytes_ == 0) lineBytes_ = 0;
  }
  scratch_.resize(bits_ == 8 ? 0 : outPlaneSamples_);
  converted_.resize(scratch_.size());

  // The segment layout belongs to the sensor's whole line; a narrower window comes in order.
  const bool wholeLine = r.left == 0 && static_cast<int64_t>(width) == setting.CSetting::GetMaxWidth() && width > 0;
  if (!wholeLine) {
    mode_ = Mode::kInOrder;
    front_ = CutRun(0, width, outPlaneSamples_);
    if (duplex) back_ = CutRun(width, width, outPlaneSamples_);
    return;
  }

  mode_ = Mode::kSegmented;
  const SegmentLayout layout = SegmentLayoutAt(sensorLayoutType, r.xResolution);
  // Destinations: front segments from the line start, back ones from the front's full length.
  size_t frontDestinations[3];
  size_t backDestinations[3];
  size_t at = 0;
  for (size_t k = 0; k < 3; ++k) {
    frontDestinations[k] = at;
    at += static_cast<size_t>(layout.front[k].Kept());
  }
  at = static_cast<size_t>(layout.FrontTotal());
  for (size_t k = 0; k < 3; ++k) {
    backDestinations[k] = at;
    at += static_cast<size_t>(layout.back[k].Kept());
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
    const size_t first = static_cast<size_t>(std::max(entry->firstLength, 0));
    const size_t second = static_cast<size_t>(std::max(entry->secondLength, 0));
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
  positions_ = width / 3;
  front_ = CutRun(0, static_cast<size_t>(layout.FrontKept()), outPlaneSamples_);
  if (duplex)
    back_ = CutRun(static_cast<size_t>(layout.FrontTotal()), static_cast<size_t>(layout.BackKept()), outPlaneSamples_);
}

template <typename Sample>
void CRawToImage::ConvertPlane(const Sample* in, size_t available, Sample* out) const {
  if (mode_ == Mode::kInOrder) {
    std::copy(in, in + std::min(available, outPlaneSamples_), out);
  } else {
    const size_t n = segments_.size();
    // Only positions the plane holds a sample of for every segment are read.
    const size_t positions = n == 0 ? 0 : std::min(positions_, available / n);
    for (const Segment& segment : segments_) {
      size_t destination = segment.destination;
      const Sample* from = in + segment.rawIndex;
      for (size_t range = 0; range < segment.rangeCount; ++range) {
        const size_t begin = std::min(segment.keptRanges[range][0], positions);
        const size_t end = std::min(segment.keptRanges[range][1], positions);
        if (destination >= outPlaneSamples_) break;
        const size_t count = std::min(end - begin, outPlaneSamples_ - destination);
        Sample* to = out + destination;
        const Sample* source = from + begin * n;
        for (size_t i = 0; i < count; ++i, source += n) to[i] = *source;
        destination += end - begin;
      }
    }
    if (back_.length > 1) std::reverse(out + back_.start, out + back_.start + back_.length);
  }
}

void CRawToImage::PlaneSamples(const uint8_t* raw, std::vector<uint16_t>& samples) const {
  if (bits_ == 12) {
    Expand12To16Bit({raw, rawPlaneBytes_}, samples);
  } else {
    for (size_t i = 0; i < samples.size() && 2 * i + 1 < rawPlaneBytes_; ++i)
      samples[i] = static_cast<uint16_t>(raw[2 * i] << 8 | raw[2 * i + 1]);
  }
}

void CRawToImage::ConvertLine(const uint8_t* raw, uint8_t* out) const {
  if (mode_ == Mode::kPassThrough) {
    std::memcpy(out, raw, ConvertedLineBytes());
    return;
  }
  for (size_t plane = 0; plane < planes_; ++plane) {
    const uint8_t* in = raw + plane * rawPlaneBytes_;
    uint8_t* to = out + plane * outPlaneBytes_;
    if (bits_ == 8) {
      ConvertPlane(in, rawPlaneBytes_, to);
    } else {
      std::fill(scratch_.begin(), scratch_.end(), uint16_t{0});
      PlaneSamples(in, scratch_);
      const size_t available = bits_ == 12 ? rawPlaneBytes_ * 2 / 3 : rawPlaneBytes_ / 2;
      // The strip is a byte image: its 16-bit samples are copied in and out, not aliased.
      std::memcpy(converted_.data(), to, outPlaneBytes_);
      ConvertPlane(scratch_.data(), std::min(available, scratch_.size()), converted_.data());
      std::memcpy(to, converted_.data(), outPlaneBytes_);
    }
  }
}

std::unique_ptr<CMessageImage> CRawToImage::MakeStrip(int32_t lines) const {
  auto strip = CMessageImage::Create(width_, static_cast<int32_t>(outPlaneBytes_), lines, outBits_, samples_, 1);
  // Plane layout 1 keeps every plane of a line together: the line stride is samples x
  // bytes per line, which the definition alone does not allocate for colour.
  if (strip && planes_ > 1 && !strip->SetHeight(lines)) return nullptr;
  if (strip) strip->SetResolution(xResolution_, yResolution_);
  return strip;
}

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
