#pragma once
// The daemon: one virtual scanner served on a device socket and a control socket until
// SIGINT, SIGTERM or a "stop" request.
//
// The main thread owns the listening sockets and runs a poll loop over them, the signals
// and a wake-up event; every accepted connection gets its own thread. The device model
// reports its restarts through the presence listener; the loop then drops the device
// socket and its connections and binds it again when the device is back.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "daemon/ListeningSocket.h"
#include "daemon/Session.h"
#include "daemon/UniqueFd.h"
#include "model/SimConfig.h"

namespace sim {
class VirtualScanner;
}

namespace simd {

struct DaemonOptions {
  sim::SimConfig config;
  std::string socketPath;     // the device socket; or, when empty:
  std::string deviceDir;      // the directory that gets <internal name>.sock
  std::string controlPath;    // empty: socket path + ".ctl"
};

class SimDaemon {
public:
  explicit SimDaemon(DaemonOptions options);
  ~SimDaemon();
  SimDaemon(const SimDaemon&) = delete;
  SimDaemon& operator=(const SimDaemon&) = delete;

  // Serves until told to stop; returns the process exit code (0 clean, 1 failure).
  // Must be called before any other thread of the process exists, so that the stop
  // signals reach only the loop.
  int Run();

  // The device socket path for a device directory and a device's internal name.
  static std::string DeviceSocketPath(const std::string& deviceDir,
                                      const std::string& internalName);

private:
  void Setup();
  void Loop();
  void Shutdown();
  void Wake();
  void OnPresence(bool present);
  void ApplyPresenceChanges();
  void BindDeviceSocket();
  void DropDevice();
  void AcceptDevice();
  void AcceptControl();
  void ReapFinishedSessions();
  static void CutSessions(std::vector<std::unique_ptr<Session>>& sessions);
  static void JoinSessions(std::vector<std::unique_ptr<Session>>& sessions);
  nlohmann::json HandleControl(const nlohmann::json& request);

  DaemonOptions options_;
  std::string socketPath_;
  std::string controlPath_;
  UniqueFd signalFd_;
  UniqueFd wakeFd_;

  std::mutex eventsMutex_;
  std::deque<bool> presenceEvents_;
  bool stopRequested_ = false;

  bool stopping_ = false;
  bool failed_ = false;
  std::unique_ptr<sim::VirtualScanner> scanner_;
  ListeningSocket deviceListener_;
  ListeningSocket controlListener_;
  std::vector<std::unique_ptr<Session>> deviceSessions_;
  std::vector<std::unique_ptr<Session>> controlSessions_;
};

}  // namespace simd
