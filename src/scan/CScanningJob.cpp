/*
 * Runs the Scanning dialog's worker. First it takes the shading step of the chosen option:
 * reference reads dumped to text files, fixed analog values, or the two whites kept in members.
 * Unless only shading data is wanted, it then scans one page and saves it as a bitmap. For that
 * page the job writes the record's geometry and issues the scan commands itself. It collects the
 * page through a preset CScanStream and builds the bitmap with CTestScanBuilder from the reference
 * files. Errors end the run with a nonzero answer and a status text, and every written file is
 * listed in files_.
 */
#include "scan/CScanningJob.h"

#include <exception>
#include <limits>

#include "adjust/CAdjustReader.h"
#include "app/Operator.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/BmpWriter.h"
#include "scan/CRawToImage.h"
#include "scan/CScanReader.h"
#include "scan/CScanStream.h"
#include "scan/RawLineBytes.h"
#include "scan/ShadingReferences.h"
#include "scan/TestScanBuilder.h"
#include "scan/TextDump.h"
#include "scanner/CScanner.h"

namespace {

constexpr const char* kRemoveSheetCaption = "remove shading sheet";

// Reference files of the shading option that only takes shading data. "okushiro,txt" is
// the name the service documents use.
constexpr const char* kWhiteFile = "white.txt";
constexpr const char* kBlackFile = "black.txt";
constexpr const char* kSheetWhiteFile = "temaeshiro.txt";
constexpr const char* kSheetBlackFile = "temaekuro.txt";
constexpr const char* kPlateWhiteFile = "okushiro,txt";
constexpr const char* kPlateBlackFile = "okukuro.txt";
constexpr const char* kFactorFile = "afterokushiro.txt";

// The analog values the Tencho option scans with.
constexpr uint8_t kTenchoOffsets[3] = {157, 132, 85};
constexpr uint16_t kTenchoLeds[3] = {290, 407, 232};

}  // namespace

// Colour 0 gives "Color" and any other value "Gray"; SideText likewise gives "Duplex" only for 0.
std::string CScanningJob::ColourText() const { return Translate(options_.colour == 0 ? "Color" : "Gray"); }

std::string CScanningJob::SideText() const { return Translate(options_.side == 0 ? "Duplex" : "Simplex"); }

void CScanningJob::Status(const std::string& text) {
  // Without a sink, status texts are dropped.
  if (status_) status_(text);
}

void CScanningJob::Prompt(const std::string& text, const std::string& caption) {
  TheOperator().MessageBox(Translate(text), Translate(caption), kMbOk);
}

void CScanningJob::Dump(const CSumBuf& values, const std::string& name) {
  const CShadingReferences references(scanner_, options_.referenceFolder);
  // A failed write throws with the file's path; a written file is recorded in the order written.
  if (!references.Dump(values, name))
    throw CCmdError(Translate("Cannot write the file") + " \"" + references.PathOf(name) + "\"");
  files_.push_back(references.PathOf(name));
}

int CScanningJob::Run() {
  // Cleared so that a second run does not report the previous error.
  errorText_.clear();
  try {
    ShadingSteps();
    // The only-shading-data option ends with its reference files and saves no bitmap.
    if (options_.shadingOption != ScanningJobOptions::kOnlyShadingData) ScanAndSave();
    return 0;
  } catch (const CCmdError& error) {
    errorText_ = error.GetErrorText();
  } catch (const std::exception& failure) {
    errorText_ = failure.what();
  }
  // The error text also goes to the status sink before the run answers 1.
  Status(errorText_);
  return 1;
}

void CScanningJob::ShadingSteps() {
  switch (options_.shadingOption) {
    case ScanningJobOptions::kScanWithShading:
      WhiteAndBlackReferences();
      // The references are read with the sheet in place; the operator is then asked to remove it
      // before the scan.
      Prompt(kRemoveSheetCaption, kRemoveSheetCaption);
      break;
    case ScanningJobOptions::kOnlyShadingData: OnlyShadingData(); break;
    case ScanningJobOptions::kHsotCorrection: HsotSequence(); break;
    case ScanningJobOptions::kTencho:
      // The fixed analog values are written first, so the references that follow are read with
      // them.
      FixedAnalogValues();
      WhiteAndBlackReferences();
      break;
    // kNoOption and any unknown value take no shading step.
    default: break;
  }
}

void CScanningJob::ReferenceGeometry() {
  tagSETTING& r = scanner_.Record();
  r.xResolution = r.yResolution = static_cast<uint16_t>(options_.resolution);
  // Colour 0 reads three samples per pixel, and any other value reads one.
  r.samplesPerPixel = options_.colour == 0 ? 3 : 1;
}

void CScanningJob::WhiteAndBlackReferences() {
  ReferenceGeometry();
  CShadingReferences references(scanner_, options_.referenceFolder);
  Status(Translate("Reading white reference..."));
  Dump(references.Average(CShadingReferences::kWhiteScanKind), kWhiteFile);
  Status(Translate("Reading black reference..."));
  Dump(references.Average(CShadingReferences::kBlackScanKind), kBlackFile);
}

void CScanningJob::OnlyShadingData() {
  ReferenceGeometry();
  CShadingReferences references(scanner_, options_.referenceFolder);
  Prompt("set front shade sheet", "set front shade sheet");
  // Kept so that the factor table can be derived from it at the end.
  const CSumBuf sheetWhite = references.Average(CShadingReferences::kWhiteScanKind);
  Dump(sheetWhite, kSheetWhiteFile);
  Dump(references.Average(CShadingReferences::kBlackScanKind), kSheetBlackFile);
  Prompt("remove shading Sheet", kRemoveSheetCaption);
  const CSumBuf plateWhite = references.Average(CShadingReferences::kWhiteScanKind);
  Dump(plateWhite, kPlateWhiteFile);
  Dump(references.Average(CShadingReferences::kBlackScanKind), kPlateBlackFile);
  // The factor table comes from the two whites, sheet first, making this the fifth file of the
  // option.
  Dump(CShadingReferences::SheetFactorTable(sheetWhite, plateWhite), kFactorFile);
}

void CScanningJob::HsotSequence() {
  ReferenceGeometry();
  CShadingReferences references(scanner_, options_.referenceFolder);
  Prompt("set front shade sheet", "set front shade sheet");
  // Nothing is written here: the whites stay in members that ScanAndSave hands to the builder for
  // this option only.
  sheetWhite_ = references.Average(CShadingReferences::kWhiteScanKind);
  Prompt("remove shading Sheet", kRemoveSheetCaption);
  plateWhite_ = references.Average(CShadingReferences::kWhiteScanKind);
}

void CScanningJob::FixedAnalogValues() {
  tagSETTING& r = scanner_.Record();
  // Bytes 4 to 9 of the current groups (counted from 1): the per-colour values of both sides.
  for (int i = 3; i < 9; ++i) r.gain[0][i] = 0;
  // Indices 3 to 5 and 6 to 8 get the same three offsets (for example, offset[0][3] and
  // offset[0][6] are both 157), and front and back LEDs get the same values.
  for (int i = 0; i < 3; ++i) {
    r.offset[0][3 + i] = kTenchoOffsets[i];
    r.offset[0][6 + i] = kTenchoOffsets[i];
    r.frontLed[i] = kTenchoLeds[i];
    r.backLed[i] = kTenchoLeds[i];
  }
  // Written at once, so every later read uses these values.
  scanner_.WriteAdjustData(scanner_.BuildAdjustData());
}

void CScanningJob::ScanAndSave() {
  tagSETTING& r = scanner_.Record();
  // An invalid colour is reported, but the scan goes on with the record's previous samples per
  // pixel.
  if (options_.colour != 0 && options_.colour != 1) {
    Status(Translate("invalid color mode"));
  } else {
    r.samplesPerPixel = options_.colour == 0 ? 3 : 1;
  }
  // Kind 0 sends SCAN without a window identifier and sends no adjust data.
  r.scanKind = 0;
  r.duplex = options_.side == 0 ? 1 : 0;
  r.xResolution = r.yResolution = static_cast<uint16_t>(options_.resolution);
  // Eight bits make CRawToImage produce 8-bit strips.
  r.bitsPerSample = 8;
  // The sensor's whole line: the segments arrive whole and the builder keeps the picture.
  r.width = scanner_.CSetting::GetMaxWidth();
  r.length = scanner_.GetMaxLength();
  r.left = 0;
  r.top = 0;
  const int64_t lineBytes = RawBytesPerLine(r.samplesPerPixel, r.duplex != 0, r.bitsPerSample, r.width);
  // Checked before narrowing; a zero or negative length is also rejected.
  if (lineBytes <= 0 || lineBytes > std::numeric_limits<int32_t>::max()) throw CCmdError(Translate("invalid"));
  r.bytesPerLine = static_cast<int32_t>(lineBytes);
  // The segment tables follow the scanner's image sensor.
  scanner_.SetLineWidthMode(scanner_.ReadServicePage().GetSensorVersionFirst());

  Status(Translate("Scanning..."));
  scanner_.DefineScanMode(scanner_.BuildFilterScanModePage());
  scanner_.DefineScanMode(scanner_.BuildAddScanModePage());
  bool special = false;
  // The commands are issued here, and the preset flag keeps the reader from issuing or waiting for
  // any; the special-parameter answer is not used.
  CScanReader::IssueScanCommands(scanner_, special);

  CScanStream stream(scanner_);
  stream.SetPreset(true);
  CSetting setting(scanner_.Record());
  std::unique_ptr<CMessageImage> page;
  try {
    stream.StartScanThreads();
    // The progress callback reports lines collected against the window's length.
    const int64_t expected = r.length;
    page = stream.TakeImage(setting, [&](int64_t lines) {
      if (progress_) progress_(lines, expected);
    });
    stream.EndScan();
  } catch (...) {
    // EndScan joins the threads before the error propagates, so the stream is never destroyed with
    // threads still running.
    stream.EndScan();
    throw;
  }
  // A missing page or one with no lines is an error.
  if (!page || page->GetHeight() == 0) throw CCmdError(Translate("The scanner sent no image data."));

  const CRawToImage layout(scanner_, scanner_.GetLineWidthMode());
  CTestScanBuilder::Options build;
  build.duplex = r.duplex != 0;
  build.colour = options_.colour == 0;
  build.shadingOption = options_.shadingOption;
  build.lengthWaiver = options_.lengthWaiver;
  build.windowLength = r.length;
  std::vector<long> white;
  std::vector<long> black;
  const CShadingReferences references(scanner_, options_.referenceFolder);
  // Without either reference file the simplex gray image stays as it was scanned.
  if (ReadTextDump(references.PathOf(kWhiteFile), white) && ReadTextDump(references.PathOf(kBlackFile), black)) {
    build.white = &white;
    build.black = &black;
  }
  if (options_.shadingOption == ScanningJobOptions::kHsotCorrection) {
    build.sheetWhite = &sheetWhite_;
    build.plateWhite = &plateWhite_;
  }
  Status(Translate("Building the image..."));
  const TestScanBitmap bitmap = CTestScanBuilder(layout).Build(*page, build);
  // The page is released before the bitmap is written.
  page.reset();
  // Any nonzero answer from the writer is reported as an unwritable file.
  if (WriteBmpFile(options_.path, bitmap.rows, bitmap.width, bitmap.height, options_.resolution, bitmap.bitsPerPixel,
                   bitmap.stride) != 0)
    throw CCmdError(Translate("Cannot write the file") + " \"" + options_.path + "\"");
  files_.push_back(options_.path);
  imageWidth_ = bitmap.width;
  imageHeight_ = bitmap.height;
  Status(Translate("Done."));
}
