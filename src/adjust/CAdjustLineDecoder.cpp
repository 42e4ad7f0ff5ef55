/*
 * Turns one raw sensor line into samples. The constructor derives every byte and sample count from
 * the setting record once. Decode then walks each plane's slice of the raw line into that plane's
 * slice of the output.
 */
#include "adjust/CAdjustLineDecoder.h"

#include <algorithm>
#include <cstring>

#include "adjust/RawSamples.h"
#include "scan/RawLineBytes.h"

CAdjustLineDecoder::CAdjustLineDecoder(const CSetting& setting, int sensorFormat) {
  const tagSETTING& r = setting.Record();
  const bool duplex = r.duplex != 0;
  sides_ = duplex ? 2 : 1;
  planes_ = std::max<size_t>(r.samplesPerPixel, 1);
  bits_ = r.bitsPerSample;
  // Both sides share a plane, so a both-sides line of width 100 gives 200 samples per plane; a
  // negative width counts as 0.
  samplesPerPlane_ = sides_ * static_cast<size_t>(std::max(r.width, 0));
  lineBytes_ = static_cast<size_t>(
      std::max<int64_t>(RawBytesPerLine(static_cast<int32_t>(planes_), duplex, bits_, r.width), 0));
  planeBytes_ = lineBytes_ / planes_;
  // Only this combination goes through scratch_ and FeederLineToPixel; scratch_ is written by the
  // const Decode, so concurrent Decode calls on one decoder share it.
  feederOrder_ = bits_ == 12 && duplex && sensorFormat == kFeederFormat;
  scratch_.resize(samplesPerPlane_);
}

void CAdjustLineDecoder::Decode(const uint8_t* line, std::span<uint16_t> out) const {
  for (size_t plane = 0; plane < planes_; ++plane) {
    const uint8_t* in = line + plane * planeBytes_;
    const std::span<uint16_t> target = out.subspan(plane * samplesPerPlane_, samplesPerPlane_);
    switch (bits_) {
      case 12:
        if (feederOrder_) {
          Expand12To16Bit({in, planeBytes_}, scratch_);
          FeederLineToPixel(scratch_, target);
        } else {
          Expand12To16Bit({in, planeBytes_}, target);
        }
        break;
      case 16:
        // Both counts bound the loop, so a short plane leaves the rest of target unwritten.
        for (size_t i = 0; i < samplesPerPlane_ && 2 * i + 1 < planeBytes_; ++i)
          target[i] = static_cast<uint16_t>(in[2 * i] << 8 | in[2 * i + 1]);
        break;
      default:
        for (size_t i = 0; i < samplesPerPlane_ && i < planeBytes_; ++i) target[i] = in[i];
        break;
    }
  }
}

void CAdjustLineDecoder::Decode8(const uint8_t* line, std::span<uint8_t> out) const {
  for (size_t plane = 0; plane < planes_; ++plane) {
    const size_t n = std::min(samplesPerPlane_, planeBytes_);
    std::memcpy(out.data() + plane * samplesPerPlane_, line + plane * planeBytes_, n);
  }
}
