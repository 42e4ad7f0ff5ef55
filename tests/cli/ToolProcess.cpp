/*
 * Starts the real programs as child processes and collects what they did. RunProgram spawns a
 * program with stdin taken from a file and stdout and stderr sent to files in a temporary folder.
 * It waits through a pidfd with a timeout, then reads both files back. SimDaemon spawns the
 * simulator's "serve" command and keeps its pid and pidfd until Stop sends SIGTERM and reaps it.
 * WaitForDeviceSocket combines inotify on a folder, the daemon's pidfd and a short poll interval
 * to notice either a listening Unix socket or the daemon's end.
 */
#include "ToolProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace clitest {

namespace {

// The returned descriptor becomes readable when the child ends. Where the syscall is not defined
// it returns -1 with ENOSYS, and WaitForChild then blocks in waitpid with no timeout at all.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

// For example, a child ended by SIGKILL (9) gives 137. Any other status gives -1.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits for the child to end; kills it after the timeout (exit code -1 then).
int WaitForChild(pid_t pid, int pidFd, std::chrono::milliseconds timeout) {
  // A signal that interrupts poll restarts it with the full timeout again. A poll error other than
  // EINTR falls through to a blocking waitpid.
  bool killed = false;
  if (pidFd >= 0) {
    pollfd p{pidFd, POLLIN, 0};
    int ready;
    do {
      ready = poll(&p, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    // Zero ready descriptors means the timeout passed. The child is killed, but waitpid below
    // still reaps it, and -1 replaces the 137 that decoding would give.
    if (ready == 0) {
      kill(pid, SIGKILL);
      killed = true;
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return killed ? -1 : DecodeStatus(status);
}

// Example: changes {"DISPLAY": "", "X": "1"} drops every DISPLAY=... and X=... entry from environ
// and then adds only "X=1", so an empty value removes the variable. An entry without '=' is
// matched by its whole text.
std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    std::string name = text.substr(0, text.find('='));
    if (!changes.contains(name)) env.push_back(std::move(text));
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& envChanges, const std::string& stdinPath,
            const std::string& outPath, const std::string& errPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These opens run in the child before the exec. The output files are created with mode 0600 and
  // truncated, so each run starts from empty captures.
  posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  // argv[0] is the program path itself. argv and envp point into argStrings and envStrings, so
  // those vectors must stay alive until posix_spawn returns.
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = Environment(envChanges);
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number rather than setting errno, so the error text comes from
  // that number. The file actions are already destroyed before the throw.
  if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  return pid;
}

bool Accepts(const std::string& path) {
  sockaddr_un address{};
  // A path that fills sun_path leaves no room for the terminating NUL, which the memcpy below
  // copies along with the text.
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A successful connect means a listener exists. The connection is closed at once, so the daemon
  // only sees a client come and go.
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

bool AnySocketAccepts(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string path = directory + "/" + entry->d_name;
    struct stat st {};
    // lstat keeps a symlink from being followed. "." and ".." are not sockets, and the loop stops
    // at the first socket that accepts.
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && Accepts(path)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "m410cli-XXXXXX").string();
  // mkdtemp replaces the XXXXXX inside pattern's own buffer, so pattern holds the created folder's
  // name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps removal failures from throwing out of a destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ToolBinary() { return std::string(KESTREL_BIN_DIR) + "/m410tool"; }
std::string SimBinary() { return std::string(KESTREL_BIN_DIR) + "/m410sim"; }

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // The stream state is checked after writing, so both an open failure and a write failure throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& stdinPath,
                     std::chrono::seconds timeout) {
  // The capture folder and its two files are removed when this returns, after both files have been
  // read into the result.
  TempDir capture;
  const std::string outPath = capture.File("out");
  const std::string errPath = capture.File("err");
  pid_t pid = Spawn(program, args, env, stdinPath, outPath, errPath);
  int pidFd = OpenPidFd(pid);
  RunResult result;
  result.exitCode = WaitForChild(pid, pidFd, timeout);
  if (pidFd >= 0) close(pidFd);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

SimDaemon::SimDaemon(const std::vector<std::string>& serveArgs, const std::string& logDir)
    : outPath_(logDir + "/m410sim.out"), errPath_(logDir + "/m410sim.err") {
  std::vector<std::string> args{"serve"};
  args.insert(args.end(), serveArgs.begin(), serveArgs.end());
  // The daemon's output files live in logDir, not in a TempDir, so Stderr can still read them
  // after Stop.
  pid_ = Spawn(SimBinary(), args, {}, "/dev/null", outPath_, errPath_);
  pidFd_ = OpenPidFd(pid_);
}

SimDaemon::~SimDaemon() { Stop(); }

bool SimDaemon::WaitForDeviceSocket(const std::string& directory, std::chrono::seconds timeout) {
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // If inotify cannot be set up, watch stays -1, and poll ignores a negative descriptor. The loop
  // then still looks again every 50 ms.
  if (watch >= 0) inotify_add_watch(watch, directory.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool found = false;
  for (;;) {
    // This is checked before any waiting, so a socket that is already listening returns true at
    // once.
    if (AnySocketAccepts(directory)) {
      found = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A stopped daemon (pid_ -1) cannot create a socket, so waiting is pointless.
    if (left.count() <= 0 || pid_ < 0) break;
    pollfd fds[2] = {{watch, POLLIN, 0}, {pidFd_, POLLIN, 0}};
    // The bind and the listen of the socket are two steps: look again shortly even without
    // a new event, so a socket that starts listening after its creation is seen.
    int ready = poll(fds, 2, static_cast<int>(std::min<long>(left.count(), 50)));
    // The pidfd turned readable, so the loop returns false without looking for a socket once more.
    if (ready > 0 && (fds[1].revents & POLLIN)) break;  // the daemon ended
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      char buffer[4096];
      // The non-blocking descriptor is drained so old events do not wake the next poll. Their
      // content is not needed.
      while (read(watch, buffer, sizeof buffer) > 0) {
      }
    }
  }
  if (watch >= 0) close(watch);
  return found;
}

int SimDaemon::Stop() {
  // A repeated call, including the one from the destructor, returns the stored code without
  // signalling anything.
  if (pid_ < 0) return exitCode_;
  kill(pid_, SIGTERM);
  // After 60 s without exit the daemon is killed and the code is -1.
  exitCode_ = WaitForChild(pid_, pidFd_, std::chrono::seconds(60));
  if (pidFd_ >= 0) close(pidFd_);
  pidFd_ = -1;
  pid_ = -1;
  return exitCode_;
}

// The file is read anew on each call, so this works both while the daemon runs and after it
// stopped.
std::string SimDaemon::Stderr() const { return ReadFile(errPath_); }

}  // namespace clitest
