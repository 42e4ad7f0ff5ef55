/*
 * Starts the simulator binary as a child with stdin on /dev/null and stdout and stderr in files,
 * either for one run whose output is collected (RunSim) or as a long-lived "serve" daemon held by
 * SimDaemonProcess. Both paths start the child through Spawn and turn wait statuses into codes
 * with DecodeStatus. They share outputCounter, so output file names differ across runs. Waiting
 * polls through WaitUntil instead of blocking, so a hung child becomes a timeout rather than a
 * hung test.
 */
#include "sime2e/SimProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace sime2e {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts the binary's path before the arguments and ends the list with nullptr, as exec needs; the
// char pointers point into argv's strings, which live until posix_spawn returns. posix_spawn does
// no PATH search, so SimBinary must name the file by path.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outPath,
            const std::string& errPath) {
  std::vector<std::string> argv{SimBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// Maps a wait status to a shell-style code: exit 3 gives 3, death by SIGKILL (9) gives 128 + 9 =
// 137, anything else -1.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Two daemons logging to one directory get daemon0.* and daemon1.* instead of writing the same
// files.
std::atomic<int> outputCounter{0};

}  // namespace

// mkdtemp replaces the six X's with a unique suffix and creates the directory with mode 0700.
TempDir::TempDir() {
  // Short and under /tmp: socket paths must fit in 108 bytes.
  char pattern[] = "/tmp/sime2e-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string SimBinary() { return std::string(KESTREL_BIN_DIR) + "/m410sim"; }

CommandResult RunSim(const std::vector<std::string>& args) {
  TempDir outputDir;
  // The directory, with both output files, is removed on return, after their contents are read.
  std::string outPath = outputDir.File("out" + std::to_string(outputCounter++));
  std::string errPath = outPath + ".err";
  pid_t pid = Spawn(args, outPath, errPath);
  CommandResult result;
  int status = 0;
  // waitpid with WNOHANG returns the pid only once the child has ended, and that call also reaps
  // it.
  bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                         std::chrono::seconds(60));
  // The killed child is reaped with a blocking wait before throwing, so it does not stay a zombie.
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    throw std::runtime_error("m410sim did not finish");
  }
  result.exitCode = DecodeStatus(status);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

// A condition already true returns at once without sleeping; otherwise it is retested every 2 ms
// until a failed check comes after the deadline.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool IsSocket(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A socket file whose listener is gone refuses the connection, so only a live listener gives true.
// A path as long as sun_path is refused, so value-initialised zeros always end the copied path.
bool Accepts(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return accepted;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

SimDaemonProcess::SimDaemonProcess(const std::vector<std::string>& serveArgs,
                                   const std::string& logDir) {
  std::vector<std::string> args{"serve"};
  args.insert(args.end(), serveArgs.begin(), serveArgs.end());
  std::string base = logDir + "/daemon" + std::to_string(outputCounter++);
  errPath_ = base + ".err";
  pid_ = Spawn(args, base + ".out", errPath_);
}

SimDaemonProcess::~SimDaemonProcess() {
  if (Running()) {
    ::kill(pid_, SIGKILL);
    int status;
    ::waitpid(pid_, &status, 0);
  }
}

// The code is stored the first time waitpid reports the child; later calls answer from exitCode_,
// since a reaped pid cannot be waited for again.
bool SimDaemonProcess::Running() {
  if (exitCode_ >= 0 || pid_ < 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    exitCode_ = DecodeStatus(status);
    return false;
  }
  return true;
}

// Stops early when the daemon exits; the final Accepts separates success from that case and from
// the 20 s default timeout.
bool SimDaemonProcess::WaitForSocket(const std::string& path) {
  return WaitUntil([&] { return Accepts(path) || !Running(); }) && Accepts(path);
}

void SimDaemonProcess::Signal(int signal) {
  if (Running()) ::kill(pid_, signal);
}

// exitCode_ is still -1 when the child runs past the timeout.
int SimDaemonProcess::WaitForExit(std::chrono::milliseconds timeout) {
  WaitUntil([&] { return !Running(); }, timeout);
  return exitCode_;
}

std::string SimDaemonProcess::Stderr() const { return ReadFile(errPath_); }

}  // namespace sime2e
