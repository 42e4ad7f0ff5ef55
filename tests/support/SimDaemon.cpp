/*
 * Wraps a background m410sim serve process whose stdout and stderr go to numbered files in a log
 * folder, so daemons sharing a folder never overwrite each other's logs. The waiting helpers poll
 * until a socket accepts or the process dies. Stop sends SIGTERM, allows 60 seconds for a clean
 * exit, then kills.
 */
#include "support/SimDaemon.h"

#include <signal.h>

#include <atomic>

#include "support/FileContents.h"
#include "support/PathProbes.h"
#include "support/Programs.h"
#include "support/WaitUntil.h"

namespace testsupport {

namespace {

// Several daemons may log into one folder, one after the other or side by side.
std::atomic<int> daemonsStarted{0};

std::vector<std::string> ServeArgs(const std::vector<std::string>& serveArgs) {
  std::vector<std::string> args{"serve"};
  args.insert(args.end(), serveArgs.begin(), serveArgs.end());
  return args;
}

ChildProcess::Options LogFiles(const std::string& logDir, std::string& errPath) {
  const std::string base = logDir + "/m410sim-" + std::to_string(daemonsStarted++);
  errPath = base + ".err";
  ChildProcess::Options options;
  options.stdoutPath = base + ".out";
  options.stderrPath = errPath;
  return options;
}

}  // namespace

SimDaemon::SimDaemon(const std::vector<std::string>& serveArgs, const std::string& logDir)
    : process_(SimBinary(), ServeArgs(serveArgs), LogFiles(logDir, errPath_)) {}

SimDaemon::~SimDaemon() { Stop(); }

bool SimDaemon::WaitForSocket(const std::string& path, std::chrono::milliseconds timeout) {
  // The wait also ends when the daemon exits; the second SocketAccepts turns that case, and a
  // timeout, into false.
  return WaitUntil([&] { return SocketAccepts(path) || !Running(); }, timeout) && SocketAccepts(path);
}

bool SimDaemon::WaitForDeviceSocket(const std::string& directory, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return AnySocketAccepts(directory) || !Running(); }, timeout) &&
         AnySocketAccepts(directory);
}

int SimDaemon::Stop() {
  if (process_.Running()) {
    process_.Signal(SIGTERM);
    // It saves its state on the way out; one that hangs is killed.
    if (process_.WaitForExit(std::chrono::seconds(60)) < 0) {
      process_.Kill();
      killed_ = true;
    }
  }
  // Later calls, such as the one from the destructor, keep returning -1 once it was killed;
  // otherwise they return the code the finished process left.
  return killed_ ? -1 : process_.WaitForExit(std::chrono::milliseconds(0));
}

std::string SimDaemon::Stderr() const { return ReadFile(errPath_); }

}  // namespace testsupport
