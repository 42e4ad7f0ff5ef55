/*
 * Runs the paper-guided double-feed adjustment: it writes the default double-feed block, waits for
 * a sheet in the path, and steps the emitter setting one unit per poll until the receive level
 * lies within range of the default. It then feeds up to four sheets, rescaling the target after
 * each, until the double-feed value read back lies within range. The defaults are read once into a
 * Defaults record. Each write rebuilds the block at the size the scanner reported, and only the
 * target changes between writes. Results build up in the caller's DfdPaperResult, or in a local
 * one when none is given.
 */
#include "adjust/DFDPaperAdjustment.h"

#include <chrono>
#include <algorithm>
#include <cstdlib>

#include "adjust/CPaperWait.h"
#include "adjust/PaperAdjustMath.h"
#include "adjust/RegistDFDAdjustment.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// The double-feed data block: 16-bit values at these bytes.
constexpr size_t kZero = 0;
constexpr size_t kReceiveLight = 2;
constexpr size_t kThickness = 4;
constexpr size_t kTarget = 6;
// Sensor values (FF 55): the receive level and the level the target starts from.
constexpr size_t kReceiveLevel = 2;
constexpr size_t kTargetLevel = 3;

constexpr uint32_t kSheetInPath = 0x100;
constexpr uint32_t kSheetAnywhere = 0x2000100;
constexpr auto kPaperTimeout = std::chrono::milliseconds(5000);
constexpr auto kPassTimeout = std::chrono::milliseconds(20000);
constexpr int kLightPolls = 256;
constexpr int kTargetRounds = 4;

struct Defaults {
  int target, thickness, paper, receiveLight, range;
};

// The receive-light field holds the default receive light times the default paper value, cut to 16
// bits.
void WriteBlock(CScanner& scanner, size_t size, const Defaults& d, uint16_t target) {
  CMsgBuffer block(size);
  block.Set16(kZero, 0);
  block.Set16(kReceiveLight, static_cast<uint16_t>(d.receiveLight * d.paper));
  block.Set16(kThickness, static_cast<uint16_t>(d.thickness));
  block.Set16(kTarget, target);
  scanner.WriteDfdData(block);
}

// Shows the reason and answers false, so each ending fits in one return statement.
bool Ended(const std::string& text) {
  TheOperator().MessageBox(text, "", kMbOk);
  return false;
}

}  // namespace

bool DFDPaperAdjustment(CScanner& scanner, CPaperWait& wait, DfdPaperResult* result, const LampAdjustStep& lampStep) {
  DfdPaperResult local;
  // Lets the rest write through out whether or not the caller asked for the result.
  DfdPaperResult& out = result ? *result : local;
  const Defaults d{scanner.dfdDefaultTarget.GetValue(), scanner.dfdDefaultThickness.GetValue(),
                   scanner.dfdDefaultPaper.GetValue(), scanner.dfdDefaultReceiveLight.GetValue(),
                   scanner.dfdDefaultTargetLightRange.GetValue()};
  // The current block is read only to learn its size; its contents are not used.
  const size_t blockSize = scanner.ReadDfdData().GetSize();
  WriteBlock(scanner, blockSize, d, static_cast<uint16_t>(d.target));
  if (!wait.WaitForPaper(kSheetInPath, kPaperTimeout)) return false;

  int light = 0;
  // Each poll moves the setting by at most one, so 256 polls reach any setting from 0. Running out
  // of polls ends with the fault message.
  for (int poll = 0; poll < kLightPolls; ++poll) {
    if (wait.ReadSensorWord() & CPaperWait::kCoverOpen) return Ended(Translate("Cover Open."));
    scanner.WriteParameterByte(static_cast<uint8_t>(light));
    const CMsgBuffer values = scanner.ReadSensorValues();
    // With receive light 100 and range 5, a level of 93 gives -7. That is out of range, so the
    // setting rises by one and the loop polls again.
    const int difference = values.Get8(kReceiveLevel) - d.receiveLight;
    if (std::abs(difference) > d.range) {
      // The receive light rises with the emitter setting: too little light wants more.
      if (difference > 0 && light > 0) --light;
      if (difference < 0 && light < 255) ++light;
      continue;
    }
    out.lightSetting = light;
    if (!wait.WaitForPaperToPass(kSheetAnywhere, kPassTimeout)) return false;
    // The target level read together with the in-range light reading seeds the first target.
    uint8_t target = values.Get8(kTargetLevel);
    for (int round = 0; round < kTargetRounds; ++round) {
      WriteBlock(scanner, blockSize, d, target);
      out.target = target;
      out.rounds = round + 1;
      RegistDFDAdjustment(scanner, false, false, 1, lampStep);
      const CMsgBuffer reply = scanner.Read99();
      out.sensorValue = DfdSensorValue({reply.GetData(), reply.GetSize()}, scanner.GetRevision());
      const int error = out.sensorValue - d.receiveLight;
      if (std::abs(error) <= d.range) {
        WriteLog("DFD Paper Adjustment --> light %d, target %d\n", light, target);
        return true;
      }
      // The device divides the sheet's level by the stored target, so the target scales
      // with the value's error (a fixed step overshoots and then crawls).
      const int scaled = (target * out.sensorValue + d.receiveLight / 2) / d.receiveLight;
      // Target 80 with value 120 and receive light 100 gives (9600 + 50) / 100 = 96. The clamp
      // keeps the result a usable byte, 1 to 255.
      target = static_cast<uint8_t>(std::clamp(scaled, 1, 255));
    }
    // After four sheets without an in-range value, the operator is shown the last value.
    return Ended("NG   " + std::to_string(out.sensorValue));
  }
  return Ended(Translate("DFD Adjustment Fault."));
}
