// Every command family against the virtual scanner: the device must accept each block as
// built, and what the tool writes must come back as written.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

#include "support/VirtualScannerFixture.h"

using testsupport::VirtualScannerFixture;

namespace {

class ScannerCommands : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }

  // A byte pattern that no default of the device matches.
  static CMsgBuffer Pattern(size_t size, uint8_t seed) {
    // The value wraps modulo 256: seed 3 gives 3, 10, 17, … Different seeds keep the records
    // apart.
    CMsgBuffer data(size);
    for (size_t i = 0; i < size; ++i) data.Set8(i, static_cast<uint8_t>(seed + 7 * i));
    return data;
  }

  // Restarts the device into its boot loader and opens it there.
  void ReopenInBootMode() {
    // The restart count is read before the restart and handed to WaitForRestart.
    const int restarts = State().at("timing").at("restarts").get<int>();
    scanner_->Close();
    Control({{"op", "restart"}, {"bootLoader", true}});
    WaitForRestart(restarts);
    OpenScanner();
    ASSERT_TRUE(scanner_->IsBootMode());
  }
};

// A block the device does not understand is refused with one of these; any other answer
// (done, or refused for the device's state) means the layout was accepted.
bool IsLayoutError(const CCmdError& error) {
  // Sense key 5 is ILLEGAL REQUEST. ASCs 20h, 24h, 1Ah and 26h are the SCSI codes for an invalid
  // opcode, an invalid CDB field, a wrong parameter-list length and an invalid parameter-list
  // field.
  if (error.GetSenseKey() != 5) return false;
  const uint8_t asc = error.GetASC();
  return asc == 0x20 || asc == 0x24 || asc == 0x1A || asc == 0x26;
}

TEST_F(ScannerCommands, EveryBlockIsUnderstoodByTheDevice) {
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"TEST UNIT READY", [&] { scanner_->TestUnitReady(); }},
      {"INQUIRY 48", [&] { EXPECT_EQ(scanner_->Inquiry(48).GetSize(), 48u); }},
      {"vendor page 48", [&] { scanner_->InquiryVendorPage(48); }},
      {"sensor data", [&] { scanner_->ReadSensorData16(); }},
      {"flag 8B", [&] { scanner_->ReadFlag8B(); }},
      {"read 99", [&] { scanner_->Read99(); }},
      {"eject busy", [&] { scanner_->ReadEjectBusy(); }},
      {"object position", [&] { scanner_->ObjectPosition(0); }},
      {"shading start", [&] { scanner_->ShadingStart(); }},
      {"shading status", [&] { scanner_->ShadingStatus(); }},
      {"analog dump", [&] { scanner_->ReadAnalogDump(); }},
      {"analog data", [&] { scanner_->ReadAnalogData(); }},
      {"sensor status", [&] { scanner_->ReadSensorStatus(4); }},
      {"sensor values", [&] { scanner_->ReadSensorValues(); }},
      {"feed sensor reference", [&] { scanner_->ReadFeedSensorReference(); }},
      {"feed sensor current", [&] { scanner_->ReadFeedSensorCurrent(); }},
      {"imprinter presence", [&] { scanner_->ReadImprinterPresence(); }},
      {"byte CD", [&] { scanner_->ReadVendorByteCD(); }},
      {"byte DB", [&] { scanner_->ReadVendorByteDB(); }},
      {"byte DC", [&] { scanner_->WriteVendorByteDC(1); }},
      {"imprinter control", [&] { scanner_->ImprinterControl(1); }},
      {"jog start", [&] { scanner_->SendJogControl(0x11, 300, 0, 1); }},
      {"jog stop", [&] { scanner_->SendJogControl(0x12, 0, 0, 1); }},
      {"pick motor", [&] { scanner_->SendMotorControl(1, 2); }},
      {"flatbed motor", [&] { scanner_->SendOutputControl(1, 3); }},
      {"actuators short", [&] { scanner_->ControlActuatorsShort(0); }},
      {"E9", [&] { const uint8_t b[4] = {1, 2, 3, 4}; scanner_->WriteE9(0x1234, b, sizeof b); }},
      {"FB", [&] { scanner_->CommandFB(); }},
      {"FC", [&] { scanner_->CommandFC(); }},
      {"FD", [&] { scanner_->CommandFD(); }},
      {"FE", [&] { scanner_->CommandFE(); }},
      {"counter reset", [&] { scanner_->ResetCounterCommand(); }},
      {"hardware status", [&] { scanner_->CheckHardwareStatus(); }},
  };
  // A command may fail because of the device's current state; only a layout error fails the test,
  // and the name labels it.
  for (const auto& [name, command] : commands) {
    try {
      command();
    } catch (const CCmdError& error) {
      EXPECT_FALSE(IsLayoutError(error)) << name << ": " << error.GetErrorText();
    }
  }
  // Confirms that the E9 block's 16-bit parameter reached the device intact.
  EXPECT_EQ(State().at("device").at("lastE9").at("parameter"), 0x1234);
}

TEST_F(ScannerCommands, AdjustmentRecordsReadBackAsWritten) {
  scanner_->SaveLightAdjustData([] {
    CCDB_LightAdjMode record;
    record.Assign(Pattern(176, 3).GetData(), 176);
    return record;
  }());
  EXPECT_EQ(scanner_->ReadLightAdjustData().Vector(), Pattern(176, 3).Vector());

  scanner_->WriteDfdData(Pattern(64, 9));
  EXPECT_EQ(scanner_->ReadDfdData().Vector(), Pattern(64, 9).Vector());

  // Each register set is written with its own length and its own seed, so data cannot be read back
  // from the wrong set unnoticed.
  for (const uint16_t set : {CScanner::kRegistSetMain, CScanner::kRegistSetExtended, CScanner::kRegistSetImprinter}) {
    const CMsgBuffer data = Pattern(CScanner::RegistDataLength(set), static_cast<uint8_t>(set + 1));
    scanner_->WriteRegistData(set, data);
    EXPECT_EQ(scanner_->ReadRegistData(set).Vector(), data.Vector()) << "set " << set;
  }

  scanner_->WriteScaleRate(0x8123);
  EXPECT_EQ(scanner_->ReadScaleRate(), 0x8123);
  scanner_->WriteParameterByte(0x5A);
  EXPECT_EQ(scanner_->ReadParameterByte(), 0x5A);
  // Four distinct bytes make a byte-order mistake visible on read-back.
  scanner_->WriteDelay(0x01020304);
  EXPECT_EQ(scanner_->ReadDelay(), 0x01020304u);
  scanner_->WriteFeedSensorInitial(321);
  EXPECT_EQ(State().at("feedSensorInitial"), 321);
}

TEST_F(ScannerCommands, AdjustDataCarriesTheCurrentAnalogValuesOfBothSides) {
  tagSETTING& r = scanner_->Record();
  for (int i = 0; i < 3; ++i) {
    r.gain[0][3 + i] = static_cast<uint8_t>(10 + i);
    r.gain[0][6 + i] = static_cast<uint8_t>(20 + i);
    r.offset[0][3 + i] = static_cast<uint8_t>(30 + i);
    r.offset[0][6 + i] = static_cast<uint8_t>(40 + i);
    r.frontLed[i] = static_cast<uint16_t>(1000 + i);
    r.backLed[i] = static_cast<uint16_t>(8000 + i);
  }
  const CCDB_AdjustData record = scanner_->BuildAdjustData();
  // Each side takes 20 bytes: three gains and a pad, three offsets and a pad, three big-endian
  // 16-bit LED values (1000 = 03E8h, 8000 = 1F40h), then six zeros. The front side comes first.
  const std::vector<uint8_t> expected = {
      10, 11, 12, 0, 30, 31, 32, 0, 0x03, 0xE8, 0x03, 0xE9, 0x03, 0xEA, 0, 0, 0, 0, 0, 0,
      20, 21, 22, 0, 40, 41, 42, 0, 0x1F, 0x40, 0x1F, 0x41, 0x1F, 0x42, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(record.Vector(), expected);

  scanner_->WriteAdjustData(record);
  const CCDB_AdjustData readBack = scanner_->ReadAdjustData();
  EXPECT_EQ(readBack.Vector(), expected);
  // After the snapshot, two fields are changed, and ApplyAdjustData must restore them from the
  // read-back record.
  CSetting before = *scanner_;
  r.gain[0][4] = 0;
  r.backLed[2] = 0;
  scanner_->ApplyAdjustData(readBack);
  EXPECT_EQ(scanner_->Record(), before.Record());
}

TEST_F(ScannerCommands, ShadingCoefficientsAreSentConverted) {
  const std::vector<uint16_t> values = {1, 0x8000, 0, 3000, 0xFFFF};
  scanner_->SendShading(CScanner::kShadingCoefficient, 2, 600, values);
  // Coefficients come back converted (zero stays 0, while 1 and 3000 both give FFC0h); raw values
  // below come back unchanged.
  EXPECT_EQ(scanner_->ReadShading(CScanner::kShadingCoefficient, 2, 600, values.size()),
            (std::vector<uint16_t>{0xFFC0, 0x7FC0, 0, 0xFFC0, 0x4000}));

  scanner_->SendShading(CScanner::kShadingRaw, 2, 300, values);
  EXPECT_EQ(scanner_->ReadShading(CScanner::kShadingRaw, 2, 300, values.size()), values);
}

TEST_F(ScannerCommands, UnsupportedShadingTypeIsRefusedWithoutACommand) {
  // The history is cleared so that the final check proves no command for type 92h ever went out.
  TakeHistory();
  const std::vector<uint16_t> values = {1, 2};
  for (const bool send : {true, false}) {
    try {
      if (send) scanner_->SendShading(0x92, 0, 600, values);
      else scanner_->ReadShading(0x92, 0, 600, 2);
      ADD_FAILURE() << "data type 92h was accepted";
    } catch (const CCmdError& error) {
      EXPECT_FALSE(error.HasSense());
      EXPECT_EQ(error.GetErrorText(), ".\\Scanner\\Scanner: Software");
    }
  }
  EXPECT_TRUE(TakeHistory().empty());
}

TEST_F(ScannerCommands, TimeLogGivesTimesAndCodes) {
  Control({{"op", "errorlog"},
           {"records", {{{"time", "2023/05/06 07:08:09"}, {"code", "E20A"}}, {{"code", "J01"}}}}});
  std::vector<std::string> times, codes;
  scanner_->ReadTimeLog(3, times, codes);
  // A record without a time reads as "No Time", and a slot beyond the stored records also gets an
  // empty code.
  EXPECT_EQ(times, (std::vector<std::string>{"2023/05/06 07:08:09", "No Time", "No Time"}));
  EXPECT_EQ(codes, (std::vector<std::string>{"E20A", "J01", ""}));
}

TEST_F(ScannerCommands, EventDrainStopsAtTheFirstEmptyEventOrTheLimit) {
  struct Case {
    int pending;
    int drained;
  };
  // The first drain empties events left from the previous case. The drain stops at 100, so 105
  // pending leave 5.
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{105, 100}}) {
    Control({{"op", "clear-faults"}});
    scanner_->DrainEvents();  // start empty
    for (int i = 0; i < c.pending; ++i) Control({{"op", "event"}, {"text", "EV" + std::to_string(i)}});
    EXPECT_EQ(scanner_->DrainEvents(), c.drained) << c.pending << " pending";
    EXPECT_EQ(State().at("device").at("pendingEvents"), c.pending - c.drained);
  }
}

TEST_F(ScannerCommands, EventDrainEndsAtACommandError) {
  for (int i = 0; i < 5; ++i) Control({{"op", "event"}, {"text", "EV"}});
  // The third read of events (opcode 28h, subcode 84h) fails, so only the two events read before
  // it count.
  Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0x28}, {"subcode", 0x84}, {"nth", 3},
           {"key", 5}, {"asc", 0x2C}});
  EXPECT_EQ(scanner_->DrainEvents(), 2);
}

TEST_F(ScannerCommands, PartVersionsListUntilAnEmptyEntry) {
  Control({{"op", "parts"},
           {"parts", {{{"name", "SUB"}, {"version", "0.42"}}, {{"name", "FPGA-BOARD-12345"}, {"version", "A1B2C3D4"}}}}});
  // Entry 0 is always MAIN with the firmware revision; the configured parts follow from index 1,
  // and the index after the last one reports absent.
  const PartVersion main = scanner_->ReadPartVersion(0);
  EXPECT_TRUE(main.present);
  EXPECT_EQ(main.name, "MAIN");
  EXPECT_EQ(main.version, scanner_->GetRevision());
  const PartVersion sub = scanner_->ReadPartVersion(1);
  EXPECT_EQ(sub.name, "SUB");
  EXPECT_EQ(sub.version, "0.42");
  const PartVersion full = scanner_->ReadPartVersion(2);
  // The name fills all 16 bytes of its field, so it must be read without a terminating zero.
  EXPECT_EQ(full.name, "FPGA-BOARD-12345") << "a 16-byte name has no terminator";
  EXPECT_EQ(full.version, "A1B2C3D4");
  EXPECT_FALSE(scanner_->ReadPartVersion(3).present);
}

TEST_F(ScannerCommands, FlashIsErasedWrittenAndReadInBootMode) {
  ReopenInBootMode();
  constexpr uint32_t kAddress = 0x10080000;
  scanner_->EraseFlash(kAddress);
  // An erased flash reads as FFh.
  EXPECT_EQ(scanner_->ReadFlash(kAddress, 32).Vector(), std::vector<uint8_t>(32, 0xFF));
  const CMsgBuffer data = Pattern(1024, 5);
  scanner_->WriteFlash(kAddress + 16, data.GetData(), data.GetSize());
  // Reading 16 bytes on each side of the write shows that it neither started early nor overran;
  // bytes 15 and 1040 still read FFh.
  const CMsgBuffer readBack = scanner_->ReadFlash(kAddress, 16 + 1024 + 16);
  EXPECT_EQ(std::vector<uint8_t>(readBack.Vector().begin() + 16, readBack.Vector().end() - 16), data.Vector());
  EXPECT_EQ(readBack.Get8(15), 0xFF);
  EXPECT_EQ(readBack.Get8(16 + 1024), 0xFF);
}

TEST_F(ScannerCommands, MemoryReadsBackWhatWasWritten) {
  constexpr uint32_t kRam = 0x30000100;
  const CMsgBuffer data = Pattern(300, 11);
  scanner_->WriteMemory(kRam, data.GetData(), data.GetSize());
  EXPECT_EQ(scanner_->ReadMemory(kRam, 300).Vector(), data.Vector());
}

TEST_F(ScannerCommands, WindowRecordConvertsPixelsToTwelveHundredths) {
  tagSETTING& r = scanner_->Record();
  r.xResolution = 300;
  r.yResolution = 200;
  r.left = 10;
  r.top = 5;
  r.width = 2000;
  r.length = 1000;
  r.samplesPerPixel = 3;
  r.bitsPerSample = 8;
  scanner_->SetWindowExtras(1, WindowExtras{0x33, true});
  for (const uint8_t id : {0, 1}) {
    const CCDB_SetWindowData window = scanner_->BuildWindowRecord(id);
    // Positions are in 1/1200 inch. left 10 at 300 dpi gives 10·1200/300 = 40, and top 5 at 200
    // dpi gives 30. width 2000 gives 8000 and length 1000 gives 6000.
    EXPECT_EQ(window.Get16(6), 44);
    EXPECT_EQ(window.Get8(8), id);
    EXPECT_EQ(window.Get16(10), 300);
    EXPECT_EQ(window.Get16(12), 200);
    EXPECT_EQ(window.Get32(14), 40u);
    EXPECT_EQ(window.Get32(18), 30u);
    EXPECT_EQ(window.Get32(22), 8000u);
    EXPECT_EQ(window.Get32(26), 6000u);
    // Byte 33 is 5 for three samples per pixel and 2 for one sample. Bytes 37 and 50 carry the
    // extras set only for window 1.
    EXPECT_EQ(window.Get8(33), 5);
    EXPECT_EQ(window.Get8(34), 8);
    EXPECT_EQ(window.Get8(37), id == 1 ? 0x33 : 0);
    EXPECT_EQ(window.Get8(38), 0x10);
    EXPECT_EQ(window.Get8(50), id == 1 ? 8 : 0);
    scanner_->SetWindow(id);
  }
  EXPECT_EQ(State().at("device").at("windows").size(), 2u);
  r.samplesPerPixel = 1;
  EXPECT_EQ(scanner_->BuildWindowRecord(0).Get8(33), 2);
  // After the reset, window 1 no longer carries its extras.
  scanner_->ResetWindowExtras();
  EXPECT_EQ(scanner_->BuildWindowRecord(1).Get8(50), 0);
}

TEST_F(ScannerCommands, ScanModePagesAreDefinedAndReadBack) {
  ScanModeSettings& mode = scanner_->ScanMode();
  mode.modeFlag = true;
  mode.modeValue = 0x11;
  mode.secondModeFlag = true;
  mode.filterBytes[2] = 7;
  mode.filterBytes[3] = 9;
  mode.addOnFlag = true;
  mode.imprinterText = "PAGE %05d";
  mode.imprinterSetting = 0x0102;
  mode.imprinterFlag = true;
  mode.imprinterSecondFlag = true;

  const CCDB_DefineFilterScanModeData filter = scanner_->BuildFilterScanModePage();
  EXPECT_EQ(filter.Get8(17), 7);
  EXPECT_EQ(filter.Get8(18), 9);
  const CCDB_DefineImprinterScanModeData imprinter = scanner_->BuildImprinterScanModePage();
  EXPECT_EQ(imprinter.Get8(6), 'P');
  EXPECT_EQ(imprinter.Get16(72), 0x0102);
  EXPECT_EQ(imprinter.Get8(74), 32);
  EXPECT_EQ(imprinter.Get8(86), 3);
  const CCDB_DefineTimeDateScanModeData time = scanner_->BuildTimeDateScanModePage({2024, 2, 29, 23, 59, 58});
  EXPECT_EQ(time.Get16(6), 2024);
  EXPECT_EQ(time.Get8(12), 58);

  scanner_->DefineScanMode(scanner_->BuildScanModePage());
  scanner_->DefineScanMode(filter);
  scanner_->DefineScanMode(scanner_->BuildAddScanModePage());
  scanner_->DefineScanMode(imprinter);
  scanner_->DefineScanMode(time);
  EXPECT_EQ(State().at("device").at("scanModePages").size(), 5u);

  // After the local settings are cleared, GetScanMode must restore the mode flags from the page
  // the device holds.
  mode = ScanModeSettings{};
  const CCDB_DefineScanModeData page = scanner_->GetScanMode();
  EXPECT_EQ(page.Get8(4), 0x32);
  EXPECT_EQ(page.Get8(10), 0x31);
  EXPECT_TRUE(scanner_->ScanMode().modeFlag);
  EXPECT_EQ(scanner_->ScanMode().modeValue, 0x11);
  EXPECT_TRUE(scanner_->ScanMode().secondModeFlag);

  mode.filterFlag = true;
  // With filterFlag set, both filter bytes become 64, whatever filterBytes holds.
  EXPECT_EQ(scanner_->BuildFilterScanModePage().Get8(17), 64);
  EXPECT_EQ(scanner_->BuildFilterScanModePage().Get8(18), 64);
}

TEST_F(ScannerCommands, ScanFeedsASheetForTheNamedWindows) {
  scanner_->SetWindow(0);
  scanner_->SetWindow(1);
  try {
    scanner_->Scan(2);
    FAIL() << "scanned without paper";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetErrorText(), "No page was found in the feeder.");
  }
  Control({{"op", "paper"}, {"load", 2}});
  // Each fed sheet raises the total count by one; of the two sheets loaded, one remains in the
  // tray.
  const int32_t before = scanner_->ReadTotalCount();
  scanner_->Scan(2);
  EXPECT_EQ(scanner_->ReadTotalCount(), before + 1);
  EXPECT_EQ(State().at("paper").at("traySheets"), 1);
  // A special read names the same identifier in every window byte and feeds nothing.
  scanner_->Scan(2, 254);
  EXPECT_EQ(State().at("paper").at("traySheets"), 1);
  // Three windows are rejected with std::invalid_argument.
  EXPECT_THROW(scanner_->Scan(3), std::invalid_argument);
}

TEST_F(ScannerCommands, OutputBitsChangeOneAtATimeFromAnyThread) {
  scanner_->SetOutputBit(0x01);
  scanner_->SetOutputBit(0x04);
  scanner_->ClearOutputBit(0x01);
  // GetOutputBits is static, so the mask belongs to the class: setting 01h and 04h and then
  // clearing 01h leaves 04h.
  EXPECT_EQ(CScanner::GetOutputBits(), 0x04);
  EXPECT_EQ(State().at("paper").at("outputBits"), 0x04);

  std::vector<std::thread> threads;
  // Eight threads each set their own bit repeatedly; any lost update would show as a missing bit
  // instead of FFh.
  for (int bit = 0; bit < 8; ++bit)
    threads.emplace_back([this, bit] {
      for (int i = 0; i < 20; ++i) scanner_->SetOutputBit(static_cast<uint8_t>(1u << bit));
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(CScanner::GetOutputBits(), 0xFF);
  EXPECT_EQ(State().at("paper").at("outputBits"), 0xFF) << "no update was lost";
  for (int bit = 0; bit < 8; ++bit) scanner_->ClearOutputBit(static_cast<uint8_t>(1u << bit));
  EXPECT_EQ(State().at("paper").at("outputBits"), 0);
}

TEST_F(ScannerCommands, MechanismCommandsReachTheDevice) {
  scanner_->DriveMotor(1234, true, false);
  scanner_->SetFan(1);
  scanner_->SetDfdAdjustMode(1);
  const nlohmann::json paper = State().at("paper");
  EXPECT_EQ(paper.at("mainMotorSpeed"), 1234);
  // Speed 1234 with the arguments (true, false) is recorded as flag value 2.
  EXPECT_EQ(paper.at("mainMotorFlags"), 2);
  EXPECT_EQ(paper.at("fanOn"), true);
  EXPECT_EQ(State().at("device").at("dfdAdjustMode"), true);

  // The argument is sent by sign: a negative value sends 0, zero sends 2 and a positive value
  // sends 1.
  for (const auto& [argument, sent] : {std::pair{-5, 0}, std::pair{0, 2}, std::pair{7, 1}}) {
    scanner_->SendSignControl(argument);
    EXPECT_EQ(State().at("device").at("control54"), sent) << argument;
  }
}

TEST_F(ScannerCommands, DescriptorIdIsSentAndReadBack) {
  const std::array<uint8_t, 8> id = {'K', 'D', 'V', '-', '0', '0', '0', '1'};
  scanner_->SendDescriptorId(id);
  // The device state reports the eight ID bytes as uppercase hex.
  EXPECT_EQ(State().at("device").at("descriptorId"), "4B44562D30303031");
}

TEST_F(ScannerCommands, ImageReadEndsThePageAtAnIncorrectLength) {
  struct Case {
    uint32_t residue;
    size_t kept;
  };
  // With a 4096-byte buffer and an incorrect-length residue of 1000, 3096 bytes are kept. A
  // residue of 4096 or more keeps nothing, and the buffer is shrunk to the kept size each time.
  for (const Case c : {Case{1000, 3096}, Case{4096, 0}, Case{70000, 0}}) {
    // The end-of-page flag is cleared so that each case must set it anew.
    scanner_->ClearEndOfPage();
    Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0x28}, {"subcode", 0}, {"key", 0},
             {"ili", true}, {"information", c.residue}});
    CMsgBuffer buffer(4096);
    EXPECT_EQ(scanner_->ReadImageData(buffer), c.kept) << c.residue;
    EXPECT_EQ(buffer.GetSize(), c.kept);
    EXPECT_TRUE(scanner_->IsEndOfPage());
  }
}

TEST_F(ScannerCommands, ImageReadPassesOtherErrorsOn) {
  CMsgBuffer buffer(CScanner::kImageReadLength);
  try {
    scanner_->ReadImageData(buffer);  // no page was started
    FAIL() << "a read without a scan succeeded";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetErrorText(), "Command sequence error.");
  }
  // A pass-through error neither marks the end of the page nor resizes the buffer.
  EXPECT_FALSE(scanner_->IsEndOfPage());
  EXPECT_EQ(buffer.GetSize(), CScanner::kImageReadLength);
}

}  // namespace
