/*
 * Gives two offline views of a saved state file, each loading it into a freshly constructed
 * DeviceState. One describes the state as JSON and adds a computed white-scan result. The other
 * writes every flash block to an S-record file.
 */
#include "model/StateInspector.h"

#include <fstream>
#include <stdexcept>

#include "model/DeviceState.h"
#include "model/FlashMap.h"
#include "model/SrecWriter.h"
#include "model/StateCodec.h"
#include "model/StateStore.h"
#include "model/TruthProfile.h"
#include "model/WhiteScanReport.h"

namespace sim {

namespace {

// The model is read before decoding because the DeviceState is constructed for a model. A missing
// or non-string model falls back to KX-M410. The state is local, so a state left partly filled by
// a failed Decode is dropped with the exception.
DeviceState LoadState(const std::string& statePath) {
  auto document = StateStore::Read(statePath);
  if (!document) throw std::runtime_error("no state file '" + statePath + "'");
  std::string model = "KX-M410";
  if (document->is_object() && document->contains("model") && document->at("model").is_string()) {
    model = document->at("model").get<std::string>();
  }
  DeviceState state(model);
  StateCodec::Decode(*document, state);
  state.Start(false);
  return state;
}

}  // namespace

nlohmann::json InspectStateFile(const std::string& statePath, const std::string& truthPath, uint64_t seed) {
  const DeviceState state = LoadState(statePath);
  const TruthProfile truth = truthPath.empty() ? TruthProfile() : TruthProfile::Load(truthPath);
  nlohmann::json report = StateCodec::Describe(state);
  // A seed in the truth file takes precedence over the seed argument.
  report["whiteScan"] = WhiteScanReport::Compute(truth, truth.seed.value_or(seed), state.adjust.adjustData);
  return report;
}

void WriteFlashSrec(const std::string& statePath, const std::string& motPath) {
  const DeviceState state = LoadState(statePath);
  std::ofstream out(motPath, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create '" + motPath + "'");
  SrecWriter writer(out);
  writer.Header(state.model + " flash");
  // Blocks are written in map order, erased ones included. End names the application header
  // address as the start address.
  for (size_t i = 0; i < FlashMap::Blocks().size(); ++i) {
    writer.Data(FlashMap::Blocks()[i].address, state.flash.BlockData(i));
  }
  writer.End(FlashMap::kApplicationHeader);
  out.flush();
  if (!out) throw std::runtime_error("cannot write '" + motPath + "'");
}

}  // namespace sim
