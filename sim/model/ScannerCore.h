#pragma once
// The one device behind every connection: serialises commands, keeps the per-connection
// sense and the lock, carries out restarts (leave the bus, come back after the
// re-enumeration delay), applies link timing and persists the state.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "StiWireProtocol.h"
#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/SenseData.h"
#include "model/SimConfig.h"

namespace sim {

class ImageSource;

// What the core keeps about one connection.
struct ConnectionState {
  uint64_t id = 0;
  uint64_t epoch = 0;  // device incarnation it belongs to; 0: never alive
  SenseData sense;     // kept after a failed command until fetched or replaced
};

class ScannerCore {
public:
  explicit ScannerCore(SimConfig config);
  ~ScannerCore();
  ScannerCore(const ScannerCore&) = delete;
  ScannerCore& operator=(const ScannerCore&) = delete;

  // Stops the re-enumeration timer and saves the state; later calls see no device.
  void Shutdown();

  ConnectionState OpenConnection();
  void CloseConnection(ConnectionState& connection);
  bool ConnectionAlive(const ConnectionState& connection) const;
  stiwire::Identity Identity(const ConnectionState* connection) const;
  bool IsPresent() const;
  uint32_t Lock(ConnectionState& connection, uint32_t timeoutMs);
  uint32_t Unlock(ConnectionState& connection);
  stiwire::EscapeReply Escape(ConnectionState& connection, uint32_t code, const std::vector<uint8_t>& in,
                              uint32_t outSize);

  void SetPresenceListener(std::function<void(bool)> listener);
  bool WaitUntilPresent(bool present, std::chrono::milliseconds timeout) const;
  nlohmann::json Control(const nlohmann::json& request);
  nlohmann::json StateJson() const;
  void SaveState() const;
  void SetImageSource(std::shared_ptr<ImageSource> source);

private:
  enum class Return { kNever, kAsIs, kApplication, kBootLoader };
  struct Events {
    std::vector<bool> presence;  // listener calls to make once the locks are released
  };

  void LoadInitialState();
  stiwire::EscapeReply PassThrough(ConnectionState& connection, const std::vector<uint8_t>& in, uint32_t outSize,
                                   uint64_t* linkMicros, Events& events);
  void Depart(Return comeBack, Events& events);  // with mutex_ held
  void Arrive(Return how, Events& events);       // with mutex_ held
  void Fire(const Events& events);
  void TimerLoop();
  void SaveLocked() const;
  nlohmann::json StateJsonLocked() const;
  LinkConfig EffectiveLink() const;

  SimConfig config_;
  std::string internalName_;
  std::shared_ptr<const TruthProfile> truth_;
  CommandDispatcher dispatcher_;

  mutable std::mutex busMutex_;  // one command on the wire at a time, link time included
  mutable std::mutex mutex_;     // device state
  mutable std::condition_variable changed_;  // lock release, presence, timer
  DeviceState state_;
  bool present_ = true;
  bool shutdown_ = false;
  uint64_t epoch_ = 1;
  uint64_t nextConnectionId_ = 1;
  uint64_t lockOwner_ = 0;
  Return pendingReturn_ = Return::kNever;
  std::chrono::steady_clock::time_point returnAt_{};
  uint64_t commandsAnswered_ = 0;
  uint64_t restarts_ = 0;
  uint64_t virtualMicros_ = 0;
  std::deque<nlohmann::json> history_;
  std::string loadNote_;
  std::function<void(bool)> listener_;
  std::mutex listenerMutex_;
  std::thread timer_;
};

}  // namespace sim
