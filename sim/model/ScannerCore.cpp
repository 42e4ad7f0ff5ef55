/*
 * Runs the simulated device behind all connections. It validates the configuration, restores saved
 * state, and serves lock, unlock and escape calls under one mutex, with a bus mutex letting only
 * one escape run at a time. Pass-through commands go to the dispatcher, may be refused or
 * shortened by injected faults, are charged link time and are logged in a short history. A
 * departure (restart, unplug or fault disconnect) bumps the epoch so existing connections go dead
 * and saves state; a timer thread brings the device back after the re-enumeration delay. Presence
 * changes are collected as events and handed to the listener only after the main mutex is
 * released.
 */
#include "model/ScannerCore.h"

#include <atomic>
#include <stdexcept>

#include "model/ByteOrder.h"
#include "model/CheckCondition.h"
#include "model/ControlInterface.h"
#include "model/PassThroughRecord.h"
#include "model/PhysicalImageSource.h"
#include "model/StateCodec.h"
#include "model/StateStore.h"

namespace sim {

namespace pt = stiwire::passthrough;

namespace {

// Number of recent commands kept in history_; once it is exceeded, the oldest entry is dropped
// from the front.
constexpr size_t kHistoryLength = 64;
// REQUEST SENSE is answered from the sense stored on the connection instead of going through the
// dispatcher.
constexpr uint8_t kRequestSense = 0x03;

// Throws invalid_argument on the first bad field. An empty firmware version or serial passes, and
// LoadInitialState then leaves that part of the state as it is.
void ValidateConfig(const SimConfig& config) {
  if (config.model != "KX-M410" && config.model != "KX-M400") {
    throw std::invalid_argument("unknown model '" + config.model + "' (KX-M410 or KX-M400)");
  }
  if (config.sensorVersion < 0 || config.sensorVersion > 3) throw std::invalid_argument("sensor version must be 0 to 3");
  if (!config.firmwareVersion.empty() && config.firmwareVersion.size() != 4) {
    throw std::invalid_argument("firmware version must have 4 characters");
  }
  for (char c : config.firmwareVersion) {
    if (c < 0x20 || c > 0x7E) throw std::invalid_argument("firmware version must be printable text");
  }
  if (config.serial.size() > ServicePages::kSerialLength) {
    throw std::invalid_argument("serial number longer than 16 characters");
  }
}

// "DM" plus the seed's last six decimal digits, zero padded: seed 1234567 gives DM234567, and seed
// 42 gives DM000042.
std::string DefaultSerial(uint64_t seed) {
  char text[16];
  std::snprintf(text, sizeof text, "DM%06u", static_cast<unsigned>(seed % 1'000'000));
  return text;
}

// An empty path gives a default profile; errors from Load are not caught here and so leave the
// constructor.
std::shared_ptr<const TruthProfile> LoadTruth(const std::string& path) {
  if (path.empty()) return std::make_shared<TruthProfile>();
  return std::make_shared<TruthProfile>(TruthProfile::Load(path));
}

// The process-wide counter keeps names distinct between cores: the first KX-M410 core is
// sim:KX-M410:0, the next sim:KX-M410:1.
std::string NextInternalName(const std::string& model) {
  static std::atomic<unsigned> counter{0};
  return "sim:" + model + ":" + std::to_string(counter++);
}

}  // namespace

// The comma expression validates the parameter before it is moved into config_, so a bad
// configuration throws before any other member is built and before the timer thread exists. The
// later initialisers read config_, which depends on it being declared first.
ScannerCore::ScannerCore(SimConfig config)
    : config_((ValidateConfig(config), std::move(config))),
      internalName_(NextInternalName(config_.model)),
      truth_(LoadTruth(config_.truthPath)),
      state_(config_.model) {
  // The truth profile and image source are set after loading because LoadInitialState may assign a
  // freshly decoded DeviceState over state_.
  LoadInitialState();
  state_.SetTruth(truth_, config_.seed);
  state_.scan.SetImageSource(std::make_shared<PhysicalImageSource>(truth_, config_.seed));
  // The timer starts last, once state_ is complete, because it works on the same members under
  // mutex_.
  timer_ = std::thread([this] { TimerLoop(); });
}

ScannerCore::~ScannerCore() { Shutdown(); }

// A saved state, when one decodes, replaces the defaults. The seed always comes from the
// configuration; sensor version and generated serial are set only on a fresh state, so a saved
// serial survives; a configured firmware version or serial then overrides either case.
void ScannerCore::LoadInitialState() {
  bool fresh = true;
  if (!config_.statePath.empty()) {
    try {
      if (auto document = StateStore::Read(config_.statePath)) {
        // Decoding into a separate object means a failure part-way through leaves state_ at its
        // defaults.
        DeviceState loaded(config_.model);
        StateCodec::Decode(*document, loaded);
        state_ = std::move(loaded);
        fresh = false;
      }
    } catch (const std::exception& e) {
      // A damaged file must not stop the device: start from defaults, keep the file.
      const std::string kept = StateStore::SetAside(config_.statePath);
      // The note appears as stateFileProblem in StateJson.
      loadNote_ = std::string(e.what()) + (kept.empty() ? "" : "; kept as " + kept);
    }
  }
  state_.seed = config_.seed;
  if (fresh) {
    state_.pages.SetSensorVersion(config_.sensorVersion);
    state_.pages.SetSerial(DefaultSerial(config_.seed));
  }
  // The header is rewritten only when the version differs, for example a configured "0203" over a
  // saved "0201".
  if (!config_.firmwareVersion.empty() && state_.flash.ApplicationVersion() != config_.firmwareVersion) {
    state_.flash.InstallApplicationHeader(config_.firmwareVersion, config_.model);
  }
  if (!config_.serial.empty()) state_.pages.SetSerial(config_.serial);
  state_.Start(false);
}

// A second call returns at once because shutdown_ is already set. Marking the device absent and
// bumping the epoch makes every connection fail, and the notify wakes both Lock waiters and the
// timer.
void ScannerCore::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (shutdown_) return;
    shutdown_ = true;
    present_ = false;
    ++epoch_;
    lockOwner_ = 0;
  }
  changed_.notify_all();
  // Joined without holding mutex_, because the timer thread must take it again to see shutdown_
  // and leave its loop.
  if (timer_.joinable()) timer_.join();
  std::lock_guard lock(mutex_);
  try {
    SaveLocked();
  } catch (const std::exception&) {
    // Nothing sensible to do while shutting down; the last good file stays.
  }
}

// A connection opened while the device is absent gets epoch 0 instead of the current epoch.
ConnectionState ScannerCore::OpenConnection() {
  std::lock_guard lock(mutex_);
  ConnectionState connection;
  connection.id = nextConnectionId_++;
  connection.epoch = present_ ? epoch_ : 0;
  return connection;
}

// Setting the epoch to 0 makes later calls through this state fail; the notify lets a waiting Lock
// take the freed lock.
void ScannerCore::CloseConnection(ConnectionState& connection) {
  {
    std::lock_guard lock(mutex_);
    if (lockOwner_ == connection.id) lockOwner_ = 0;
    connection.epoch = 0;
  }
  changed_.notify_all();
}

// Any departure increments epoch_, so a connection opened before a restart stays dead after the
// device returns.
bool ScannerCore::ConnectionAlive(const ConnectionState& connection) const {
  std::lock_guard lock(mutex_);
  return present_ && connection.epoch == epoch_;
}

// A null connection asks only whether the device is present.
stiwire::Identity ScannerCore::Identity(const ConnectionState* connection) const {
  std::lock_guard lock(mutex_);
  stiwire::Identity identity;
  identity.internalName = internalName_;
  identity.friendlyName = "OSTRA " + config_.model + " USB";
  const bool alive = present_ && (connection == nullptr || connection->epoch == epoch_);
  identity.result = alive ? stiwire::kOk : stiwire::kDeviceNotConnected;
  return identity;
}

bool ScannerCore::IsPresent() const {
  std::lock_guard lock(mutex_);
  return present_;
}

// The owner may lock again and succeeds at once. Each wake re-checks presence, so a departure
// during the wait returns kDeviceNotConnected instead of waiting out the timeout.
uint32_t ScannerCore::Lock(ConnectionState& connection, uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (!present_ || connection.epoch != epoch_) return stiwire::kDeviceNotConnected;
    if (lockOwner_ == 0 || lockOwner_ == connection.id) {
      lockOwner_ = connection.id;
      return stiwire::kOk;
    }
    // The loop ends only once the clock is really past the deadline; if the lock came free just
    // then it is still taken. A timeout of 0 gives kLockTimeout at once unless the lock is free.
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout &&
        std::chrono::steady_clock::now() >= deadline) {
      if (lockOwner_ == 0 && present_ && connection.epoch == epoch_) continue;
      return stiwire::kLockTimeout;
    }
  }
}

// Only the owning connection may unlock; any other gets kNotLocked.
uint32_t ScannerCore::Unlock(ConnectionState& connection) {
  {
    std::lock_guard lock(mutex_);
    if (!present_ || connection.epoch != epoch_) return stiwire::kDeviceNotConnected;
    if (lockOwner_ != connection.id) return stiwire::kNotLocked;
    lockOwner_ = 0;
  }
  changed_.notify_all();
  return stiwire::kOk;
}

// A slow-link fault, while set, replaces the configured link timing for every cost below.
LinkConfig ScannerCore::EffectiveLink() const {
  if (auto slow = state_.faults.SlowLink()) return *slow;
  return config_.link;
}

// busMutex_ stays held through the real-time sleep, so escapes run one at a time, while mutex_ is
// released first so Lock, state queries and control requests can proceed. Events fire after both
// are released.
stiwire::EscapeReply ScannerCore::Escape(ConnectionState& connection, uint32_t code, const std::vector<uint8_t>& in,
                                         uint32_t outSize) {
  std::unique_lock bus(busMutex_);
  Events events;
  uint64_t linkMicros = 0;
  stiwire::EscapeReply reply;
  {
    std::unique_lock lock(mutex_);
    if (!present_ || connection.epoch != epoch_) return {stiwire::kDeviceNotConnected, {}};
    if (lockOwner_ != connection.id) return {stiwire::kNotLocked, {}};
    switch (code) {
      case stiwire::kEscapePassThrough:
        reply = PassThrough(connection, in, outSize, &linkMicros, events);
        break;
      case stiwire::kEscapeReadMode:
      case stiwire::kEscapeReadValue: {
        // Read escapes return a 4-byte little-endian value, so a smaller output buffer is refused.
        if (outSize < 4) return {stiwire::kInvalidArgument, {}};
        reply.out.resize(4);
        PutLe32(reply.out, 0, code == stiwire::kEscapeReadMode ? state_.info.driverMode : state_.info.driverValue);
        linkMicros = EffectiveLink().latencyMicros;
        break;
      }
      case stiwire::kEscapeWriteMode:
      case stiwire::kEscapeWriteValue: {
        if (in.size() < 4) return {stiwire::kInvalidArgument, {}};
        (code == stiwire::kEscapeWriteMode ? state_.info.driverMode : state_.info.driverValue) = GetLe32(in, 0);
        linkMicros = EffectiveLink().latencyMicros;
        break;
      }
      default:
        return {stiwire::kInvalidArgument, {}};
    }
    // virtualMicros_ accumulates modelled time whether or not realTime makes the call sleep.
    virtualMicros_ += linkMicros;
  }
  if (config_.realTime && linkMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(linkMicros));
  bus.unlock();
  changed_.notify_all();
  Fire(events);
  return reply;
}

stiwire::EscapeReply ScannerCore::PassThrough(ConnectionState& connection, const std::vector<uint8_t>& in,
                                              uint32_t outSize, uint64_t* linkMicros, Events& events) {
  // An unparsable record or an output buffer too small for the status block is refused before
  // anything runs, and the stored sense is left as it was.
  auto parsed = PassThroughRecord::Parse(in);
  if (!parsed || outSize < pt::kStatusBlockSize) return {stiwire::kInvalidArgument, {}};
  const Command& command = *parsed;
  std::vector<uint8_t> dataIn;
  SenseData failure;

  // The stored sense is encoded with byte 4 of the CDB and then cleared, so a second REQUEST SENSE
  // reports nothing. Every other command clears the sense before it runs.
  if (command.Opcode() == kRequestSense) {
    dataIn = connection.sense.Encode(command.Byte(4));
    connection.sense = SenseData{};
  } else {
    connection.sense = SenseData{};
    // Zeroed so only this command's busy time is charged below.
    state_.busyMicros = 0;
    auto fault = state_.faults.BeforeCommand(command);
    if (fault && fault->kind != FaultKind::kShortRead) {
      failure = fault->sense;  // the command is refused before it runs
      if (fault->kind == FaultKind::kHardware) state_.info.diagnosticCode = fault->diagnosticCode;
    } else {
      try {
        dataIn = dispatcher_.Dispatch(state_, command);
      } catch (const CheckCondition& condition) {
        failure = condition.sense;
        dataIn = condition.transferred;
      }
      // A short-read fault applies only when the command itself succeeded. Example: 100 bytes
      // produced, host length 120, residue -1 gives length 100 and residue 50, so 50 bytes are
      // sent and information is 50 + 20 = 70.
      if (fault && !failure.IsFailure()) {
        // Short read: part of the data, then ILI with the residue.
        const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(dataIn.size()), command.HostDataLength());
        const uint32_t residue = fault->residue < 0 ? length / 2 : std::min<uint32_t>(length, fault->residue);
        dataIn.resize(length - residue);
        failure.ili = true;
        failure.information = residue + (command.HostDataLength() - length);
      }
    }
  }
  // Only data-in commands return data, trimmed to what the host asked for.
  if (command.Direction() != DataDirection::kIn) dataIn.clear();
  if (dataIn.size() > command.HostDataLength()) dataIn.resize(command.HostDataLength());
  const bool good = !failure.IsFailure();
  if (!good) connection.sense = failure;

  const LinkConfig link = EffectiveLink();
  // Data-out bytes count toward transfer time too. Example: 1000 bytes at 1,000,000 bytes per
  // second add 1000 µs to latency and busy time; a rate of 0 adds nothing.
  const uint64_t bytes = dataIn.size() + (command.Direction() == DataDirection::kOut ? command.HostDataLength() : 0);
  *linkMicros = link.latencyMicros + state_.busyMicros +
                (link.bytesPerSecond == 0 ? 0 : bytes * 1'000'000ull / link.bytesPerSecond);
  state_.busyMicros = 0;

  ++commandsAnswered_;
  nlohmann::json entry{{"opcode", command.Opcode()}, {"good", good}};
  if (command.CdbLength() >= 3) entry["byte2"] = command.Byte(2);
  if (!good) entry["sense"] = failure.Describe();
  history_.push_back(std::move(entry));
  if (history_.size() > kHistoryLength) history_.pop_front();

  // The escape reports kOk even for a failed command; the command's outcome goes into the output
  // built from good.
  stiwire::EscapeReply reply{stiwire::kOk, PassThroughRecord::BuildOutput(good, dataIn, outSize)};

  // Restarts and disconnects take effect once the reply has left the device.
  if (state_.pendingRestart != DeviceState::Restart::kNone) {
    // A pending restart takes precedence, so one command causes at most one departure.
    const bool toBoot = state_.pendingRestart == DeviceState::Restart::kBootLoader;
    state_.pendingRestart = DeviceState::Restart::kNone;
    Depart(toBoot ? Return::kBootLoader : Return::kApplication, events);
  } else if (bool stayAway = false; state_.faults.DisconnectDue(true, &stayAway)) {
    Depart(stayAway ? Return::kNever : Return::kAsIs, events);
  }
  return reply;
}

// Called with mutex_ held. If the device is already away it only records a new comeback, never
// clearing one. Otherwise the epoch bump kills every connection, the lock is freed, the running
// page ends, state is saved and the timer is woken to schedule the return.
void ScannerCore::Depart(Return comeBack, Events& events) {
  if (!present_) {
    if (comeBack != Return::kNever) pendingReturn_ = comeBack;
    return;
  }
  present_ = false;
  ++epoch_;
  lockOwner_ = 0;
  state_.scan.pageActive = false;
  // Only restarts are counted; unplugs and fault disconnects are not.
  if (comeBack == Return::kApplication || comeBack == Return::kBootLoader) ++restarts_;
  try {
    SaveLocked();
  } catch (const std::exception&) {
    // The device goes on; the control interface's "save" reports file errors.
  }
  events.presence.push_back(false);
  pendingReturn_ = comeBack;
  // Set even for kNever, which the timer then ignores.
  returnAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(config_.reenumerationDelayMs);
  changed_.notify_all();
}

// kAsIs brings the device back with its state as it was; the other two restart it in the
// application or the boot loader.
void ScannerCore::Arrive(Return how, Events& events) {
  if (present_ || shutdown_) return;
  if (how == Return::kApplication) state_.Start(false);
  if (how == Return::kBootLoader) state_.Start(true);
  present_ = true;
  pendingReturn_ = Return::kNever;
  events.presence.push_back(true);
  changed_.notify_all();
}

// Waits indefinitely while present or with nothing pending; otherwise waits until returnAt_,
// re-checking on every wake because a plug or restart may have changed returnAt_ or
// pendingReturn_. Events fire with mutex_ released.
void ScannerCore::TimerLoop() {
  std::unique_lock lock(mutex_);
  while (!shutdown_) {
    if (present_ || pendingReturn_ == Return::kNever) {
      changed_.wait(lock);
      continue;
    }
    if (std::chrono::steady_clock::now() < returnAt_) {
      changed_.wait_until(lock, returnAt_);
      continue;
    }
    Events events;
    Arrive(pendingReturn_, events);
    lock.unlock();
    Fire(events);
    lock.lock();
  }
}

// Only listenerMutex_ is held, so a listener may call back into the core; events are delivered in
// the order they occurred.
void ScannerCore::Fire(const Events& events) {
  if (events.presence.empty()) return;
  std::lock_guard lock(listenerMutex_);
  if (!listener_) return;
  for (bool present : events.presence) listener_(present);
}

void ScannerCore::SetPresenceListener(std::function<void(bool)> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

// Returns false if the timeout passes first.
bool ScannerCore::WaitUntilPresent(bool present, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return present_ == present; });
}

void ScannerCore::SetImageSource(std::shared_ptr<ImageSource> source) {
  std::lock_guard lock(mutex_);
  state_.scan.SetImageSource(std::move(source));
}

// The caller must hold mutex_; without a state path nothing is written, and Save's exceptions
// reach the caller.
void ScannerCore::SaveLocked() const {
  if (config_.statePath.empty()) return;
  StateStore::Save(config_.statePath, StateCodec::Encode(state_));
}

void ScannerCore::SaveState() const {
  std::lock_guard lock(mutex_);
  SaveLocked();
}

// The caller must hold mutex_.
nlohmann::json ScannerCore::StateJsonLocked() const {
  nlohmann::json j = StateCodec::Describe(state_);
  j["present"] = present_;
  j["bootMode"] = state_.bootMode;
  j["revision"] = state_.Revision();
  j["internalName"] = internalName_;
  j["locked"] = lockOwner_ != 0;
  j["paper"] = ControlInterface::PaperJson(state_);
  j["device"] = ControlInterface::DeviceJson(state_);
  j["faults"] = state_.faults.ToJson();
  j["timing"] = {{"commands", commandsAnswered_}, {"restarts", restarts_}, {"virtualMicros", virtualMicros_},
                 {"latencyMicros", EffectiveLink().latencyMicros}, {"bytesPerSecond", EffectiveLink().bytesPerSecond},
                 {"realTime", config_.realTime}, {"reenumerationDelayMs", config_.reenumerationDelayMs}};
  j["history"] = nlohmann::json(history_);
  if (!loadNote_.empty()) j["stateFileProblem"] = loadNote_;
  return j;
}

nlohmann::json ScannerCore::StateJson() const {
  std::lock_guard lock(mutex_);
  return StateJsonLocked();
}

// Every failure becomes an ok:false reply; nothing is thrown to the caller. Events fire after
// mutex_ is released.
nlohmann::json ScannerCore::Control(const nlohmann::json& request) {
  Events events;
  nlohmann::json reply;
  {
    std::lock_guard lock(mutex_);
    try {
      if (!request.is_object() || !request.contains("op") || !request.at("op").is_string()) {
        throw std::invalid_argument("a request needs an 'op'");
      }
      const std::string op = request.at("op").get<std::string>();
      if (op == "state") {
        reply = {{"ok", true}, {"state", StateJsonLocked()}};
      } else if (op == "save") {
        SaveLocked();
        reply = {{"ok", true}};
      } else if (op == "plug") {
        // Cable out (the device keeps running) or back in.
        if (request.value("present", true)) {
          // A missing present field means plugging in; unplugging uses kNever, so the device stays
          // away until plugged back.
          Arrive(Return::kAsIs, events);
        } else {
          Depart(Return::kNever, events);
        }
        reply = {{"ok", true}, {"present", present_}};
      } else if (op == "restart") {
        // Power cycle: the device leaves and starts again after the re-enumeration delay.
        const bool toBoot = request.value("bootLoader", false);
        // While away, a restart replaces any pending return and is due at once, so the timer
        // brings the device back on its next wake.
        if (present_) {
          Depart(toBoot ? Return::kBootLoader : Return::kApplication, events);
        } else {
          pendingReturn_ = toBoot ? Return::kBootLoader : Return::kApplication;
          returnAt_ = std::chrono::steady_clock::now();
          changed_.notify_all();
        }
        reply = {{"ok", true}};
      } else {
        // A fault set by this request that calls for a disconnect takes effect at once.
        reply = ControlInterface::Apply(state_, request);
        if (bool stayAway = false; state_.faults.DisconnectDue(false, &stayAway)) {
          Depart(stayAway ? Return::kNever : Return::kAsIs, events);
        }
      }
    } catch (const std::exception& e) {
      reply = {{"ok", false}, {"error", e.what()}};
    }
  }
  Fire(events);
  return reply;
}

}  // namespace sim
