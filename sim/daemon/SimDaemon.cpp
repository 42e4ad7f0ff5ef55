#include "daemon/SimDaemon.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "daemon/ControlSession.h"
#include "daemon/DaemonLog.h"
#include "daemon/DeviceSession.h"
#include "model/VirtualScanner.h"

namespace simd {

namespace {

constexpr std::chrono::milliseconds kCloseGrace{5000};

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// Requests are objects; anything else has no op and goes to the model, which rejects it.
std::string OpOf(const nlohmann::json& request) {
  auto op = request.find("op");
  return op != request.end() && op->is_string() ? op->get<std::string>() : std::string();
}

}  // namespace

SimDaemon::SimDaemon(DaemonOptions options) : options_(std::move(options)) {}

SimDaemon::~SimDaemon() { Shutdown(); }

std::string SimDaemon::DeviceSocketPath(const std::string& deviceDir,
                                        const std::string& internalName) {
  if (internalName.empty() || internalName == "." || internalName == ".." ||
      internalName.find('/') != std::string::npos ||
      internalName.find('\0') != std::string::npos) {
    throw std::runtime_error("device name \"" + internalName + "\" cannot name a socket file");
  }
  return (std::filesystem::path(deviceDir) / (internalName + ".sock")).string();
}

int SimDaemon::Run() {
  try {
    Setup();
  } catch (const std::exception& error) {
    DaemonLog::Line(error.what());
    Shutdown();
    return 1;
  }
  Loop();
  Shutdown();
  return failed_ ? 1 : 0;
}

void SimDaemon::Setup() {
  // The stop signals are taken from a descriptor in the loop; blocked here, before the
  // device model starts any thread, they are blocked in every thread of the process.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
    throw std::runtime_error("cannot block the stop signals");
  }
  signalFd_.Reset(::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK));
  if (!signalFd_.Valid()) {
    throw SystemError("cannot watch the stop signals");
  }
  std::signal(SIGPIPE, SIG_IGN);
  wakeFd_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wakeFd_.Valid()) {
    throw SystemError("cannot create the wake-up event");
  }

  // Found out now rather than at the stop, when the whole session's state would be lost.
  if (!options_.config.statePath.empty()) {
    std::filesystem::path parent = std::filesystem::path(options_.config.statePath).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent)) {
      throw std::runtime_error("directory " + parent.string() + " for the state file does not exist");
    }
  }
  scanner_ = std::make_unique<sim::VirtualScanner>(options_.config);
  stiwire::Identity identity = scanner_->Identify();
  socketPath_ = options_.socketPath.empty()
                    ? DeviceSocketPath(options_.deviceDir, identity.internalName)
                    : options_.socketPath;
  controlPath_ = options_.controlPath.empty() ? socketPath_ + ".ctl" : options_.controlPath;
  if (controlPath_ == socketPath_) {
    throw std::runtime_error("the control socket needs a path of its own");
  }

  scanner_->SetPresenceListener([this](bool present) { OnPresence(present); });
  controlListener_ = ListeningSocket::Bind(controlPath_);
  if (scanner_->IsPresent()) {
    deviceListener_ = ListeningSocket::Bind(socketPath_);
  }
  std::printf("m410sim: serving \"%s\" (%s) on %s, control on %s\n",
              identity.friendlyName.c_str(), identity.internalName.c_str(), socketPath_.c_str(),
              controlPath_.c_str());
  std::fflush(stdout);
}

void SimDaemon::Loop() {
  while (!stopping_) {
    pollfd fds[4];
    nfds_t count = 0;
    fds[count++] = {signalFd_.Get(), POLLIN, 0};
    fds[count++] = {wakeFd_.Get(), POLLIN, 0};
    fds[count++] = {controlListener_.Fd(), POLLIN, 0};
    const bool deviceListening = deviceListener_.IsOpen();
    if (deviceListening) {
      fds[count++] = {deviceListener_.Fd(), POLLIN, 0};
    }
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      DaemonLog::Line(std::string("poll failed: ") + std::strerror(errno));
      failed_ = true;
      return;
    }
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      if (::read(signalFd_.Get(), &info, sizeof info) == sizeof info) {
        DaemonLog::Line(std::string("stopping on ") + strsignal(static_cast<int>(info.ssi_signo)));
        stopping_ = true;
      }
    }
    if (fds[1].revents & POLLIN) {
      uint64_t ignored;
      [[maybe_unused]] ssize_t drained = ::read(wakeFd_.Get(), &ignored, sizeof ignored);
      ApplyPresenceChanges();
    }
    if (stopping_) {
      break;
    }
    if (fds[2].revents & POLLIN) {
      AcceptControl();
    }
    // The device socket may have been dropped (or dropped and bound anew) just above;
    // the non-blocking accept copes with a listener that has nothing pending.
    if (deviceListening && (fds[3].revents & POLLIN) && deviceListener_.IsOpen()) {
      AcceptDevice();
    }
    ReapFinishedSessions();
  }
}

void SimDaemon::Shutdown() {
  if (scanner_) {
    scanner_->SetPresenceListener([](bool) {});
  }
  deviceListener_.Close();
  controlListener_.Close();
  // Idle connections are cut at once; a request in progress (the "stop" request itself,
  // say) still gets its reply.
  CutSessions(deviceSessions_);
  if (scanner_) {
    try {
      scanner_->SaveState();
    } catch (const std::exception& error) {
      DaemonLog::Line(std::string("cannot save the device state: ") + error.what());
      failed_ = true;
    }
  }
  // Control connections end only now: a client that waits for the end of its connection
  // after "stop" finds the state written.
  CutSessions(controlSessions_);
  JoinSessions(controlSessions_);
  // A device connection may still be inside the device, waiting for its lock; the device
  // going away wakes it. Its connections outlive it safely.
  scanner_.reset();
  JoinSessions(deviceSessions_);
}

void SimDaemon::CutSessions(std::vector<std::unique_ptr<Session>>& sessions) {
  for (auto& session : sessions) {
    session->RequestClose();
  }
  // A client that stops reading must not hold the daemon up: after a grace period
  // the replies still being sent are cut off.
  const auto deadline = std::chrono::steady_clock::now() + kCloseGrace;
  for (auto& session : sessions) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!session->WaitFinished(std::max(left, std::chrono::milliseconds(0)))) {
      session->RequestClose(true);
    }
  }
}

void SimDaemon::JoinSessions(std::vector<std::unique_ptr<Session>>& sessions) {
  for (auto& session : sessions) {
    session->Join();
  }
  sessions.clear();
}

void SimDaemon::Wake() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(wakeFd_.Get(), &one, sizeof one);
}

void SimDaemon::OnPresence(bool present) {
  {
    std::lock_guard lock(eventsMutex_);
    presenceEvents_.push_back(present);
  }
  Wake();
}

void SimDaemon::ApplyPresenceChanges() {
  std::deque<bool> events;
  {
    std::lock_guard lock(eventsMutex_);
    events.swap(presenceEvents_);
    if (stopRequested_ && !stopping_) {
      DaemonLog::Line("stopping on request");
      stopping_ = true;
    }
  }
  if (stopping_) {
    return;
  }
  // In order: a restart reported as gone-and-back must still cut every connection.
  for (bool present : events) {
    if (!present) {
      DropDevice();
    } else if (!deviceListener_.IsOpen()) {
      BindDeviceSocket();
      if (stopping_) {
        return;
      }
    }
  }
}

void SimDaemon::BindDeviceSocket() {
  try {
    deviceListener_ = ListeningSocket::Bind(socketPath_);
    DaemonLog::Line("device back on " + socketPath_);
  } catch (const std::exception& error) {
    // A daemon whose device cannot be reached serves nobody; stop and keep the state.
    DaemonLog::Line(std::string("cannot serve the device again: ") + error.what());
    failed_ = true;
    stopping_ = true;
  }
}

void SimDaemon::DropDevice() {
  if (deviceListener_.IsOpen()) {
    DaemonLog::Line("device left; " + socketPath_ + " removed");
  }
  deviceListener_.Close();
  for (auto& session : deviceSessions_) {
    session->RequestClose();
  }
}

void SimDaemon::AcceptDevice() {
  for (;;) {
    int fd = ::accept4(deviceListener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
        DaemonLog::Line(std::string("accept on the device socket failed: ") +
                        std::strerror(errno));
      }
      return;
    }
    auto session = std::make_unique<DeviceSession>(UniqueFd(fd), scanner_->Connect());
    session->Start();
    deviceSessions_.push_back(std::move(session));
  }
}

void SimDaemon::AcceptControl() {
  for (;;) {
    int fd = ::accept4(controlListener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
        DaemonLog::Line(std::string("accept on the control socket failed: ") +
                        std::strerror(errno));
      }
      return;
    }
    auto session = std::make_unique<ControlSession>(
        UniqueFd(fd), [this](const nlohmann::json& request) { return HandleControl(request); });
    session->Start();
    controlSessions_.push_back(std::move(session));
  }
}

void SimDaemon::ReapFinishedSessions() {
  for (auto* sessions : {&deviceSessions_, &controlSessions_}) {
    std::erase_if(*sessions, [](const std::unique_ptr<Session>& session) {
      return session->Finished();
    });
  }
}

nlohmann::json SimDaemon::HandleControl(const nlohmann::json& request) {
  if (OpOf(request) == "stop") {
    {
      std::lock_guard lock(eventsMutex_);
      stopRequested_ = true;
    }
    Wake();
    return {{"ok", true}, {"stopping", true}};
  }
  return scanner_->Control(request);
}

}  // namespace simd
