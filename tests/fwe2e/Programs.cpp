/*
 * Starts programs with posix_spawnp, with stdin from /dev/null and stdout and stderr written to
 * files, and waits for them through a pidfd so that a timeout can end them with SIGKILL.
 * RunProgram spawns into a throwaway TempDir, waits, then reads both capture files back. SimDaemon
 * spawns "serve" with its output in a log folder, watches a folder until one of its Unix sockets
 * accepts a connection, and sends SIGTERM and reaps the process on Stop or destruction. Exit codes
 * always follow one scheme: the exit status, 128 plus the signal number, or -1 after a timeout
 * kill.
 */
#include "Programs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// This is the parent's environment, which Spawn copies into each child except for the names in its
// changes map.
extern char** environ;

namespace fwe2e {

namespace {

// The status follows the shell's convention, so exit code 3 stays 3 and death by SIGTERM (15)
// becomes 143. A status that is neither exit nor signal gives -1.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Returns true only if a stream connect to the socket file succeeds now, so a socket with no
// listener gives false. A path that does not fit sun_path with its terminating NUL is rejected
// rather than truncated.
bool Accepts(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

// Returns -1 when the pidfd cannot be opened, and WaitForChild then has no timeout.
int OpenPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Waits for the child to end (its pidfd becomes readable); kills it after the timeout
// (-1 then).
int WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  // Without a pidfd, the blocking waitpid below waits for the child however long it takes.
  const int pidFd = OpenPidFd(pid);
  bool killed = false;
  if (pidFd >= 0) {
    pollfd p{pidFd, POLLIN, 0};
    int ready;
    // After a signal, poll restarts with the full timeout, so repeated interruptions can stretch
    // the wait.
    do {
      ready = poll(&p, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    close(pidFd);
    // A result of 0 means the timeout ran out. The child is killed but still reaped below, and its
    // status is then ignored.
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

// Scans every entry and goes on after a match. Because lstat does not follow symlinks, a link to a
// socket is not tried. A missing folder gives false.
bool AnySocketAccepts(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string path = directory + "/" + entry->d_name;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && Accepts(path)) found = true;
  }
  closedir(dir);
  return found;
}

// In the changes map, a non-empty value replaces or adds that variable, and an empty value removes
// it. For example, {"HOME": ""} drops HOME, while {"LANG": "C"} replaces it with LANG=C.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& changes, const std::string& outPath,
            const std::string& errPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  // argv[0] is the program as given. argStrings owns the text that argv points into, so it must
  // stay alive until posix_spawnp returns.
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStrings;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    // The name is the text before the first '='. An entry with no '=' is compared whole.
    if (!changes.contains(text.substr(0, text.find('=')))) envStrings.push_back(std::move(text));
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  // posix_spawnp searches PATH when program has no slash. It returns its error code instead of
  // setting errno, which is why strerror takes error.
  const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  return pid;
}

}  // namespace

// mkdtemp overwrites the XXXXXX inside pattern's own buffer and creates the folder with owner-only
// permissions.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "m410fw-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Removal errors are swallowed, so the destructor never throws.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ToolBinary() { return std::string(KESTREL_BIN_DIR) + "/m410tool"; }
std::string SimBinary() { return std::string(KESTREL_BIN_DIR) + "/m410sim"; }

// A missing or unreadable file yields an empty string rather than an error, because the stream
// state is never checked.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // One check after the write covers both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env, std::chrono::seconds timeout) {
  // The capture folder lives only for this call, so both files are read before it is removed. A
  // spawn failure throws before any waiting.
  TempDir capture;
  const pid_t pid = Spawn(program, args, env, capture.File("out"), capture.File("err"));
  RunResult result;
  result.exitCode = WaitForChild(pid, timeout);
  result.out = ReadFile(capture.File("out"));
  result.err = ReadFile(capture.File("err"));
  return result;
}

// The child gets the parent's environment unchanged. Its output files stay in logDir after it
// ends, so Stderr still works after Stop.
SimDaemon::SimDaemon(const std::vector<std::string>& serveArgs, const std::string& logDir)
    : errPath_(logDir + "/m410sim.err") {
  std::vector<std::string> args{"serve"};
  args.insert(args.end(), serveArgs.begin(), serveArgs.end());
  pid_ = Spawn(SimBinary(), args, {}, logDir + "/m410sim.out", errPath_);
}

SimDaemon::~SimDaemon() { Stop(); }

bool SimDaemon::WaitForDeviceSocket(const std::string& directory, std::chrono::seconds timeout) {
  // If inotify or the pidfd cannot be set up, the fd is -1, which poll ignores, and the loop falls
  // back to rescanning every 50 ms.
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0) inotify_add_watch(watch, directory.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB);
  const int pidFd = OpenPidFd(pid_);
  // The deadline uses steady_clock, so changes to the wall clock do not shorten or lengthen the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool found = false;
  for (;;) {
    if (AnySocketAccepts(directory)) {
      found = true;
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fds[2] = {{watch, POLLIN, 0}, {pidFd, POLLIN, 0}};
    // Binding and listening are two steps: look again shortly even without an event, so a
    // socket that starts listening after it appeared is seen.
    const int ready = poll(fds, 2, static_cast<int>(std::min<long>(left.count(), 50)));
    // The pidfd becomes readable when the daemon exits, and the method then gives up with false.
    if (ready > 0 && (fds[1].revents & POLLIN)) break;  // the daemon ended
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      char buffer[4096];
      // The inotify fd is nonblocking, so this drains every queued event and stops when none are
      // left. The events themselves are not read, because the folder is rescanned anyway.
      while (read(watch, buffer, sizeof buffer) > 0) {
      }
    }
  }
  if (watch >= 0) close(watch);
  if (pidFd >= 0) close(pidFd);
  return found;
}

// Calling Stop again returns the saved code without signalling. The daemon has 60 s to exit after
// SIGTERM and is otherwise killed, which gives -1.
int SimDaemon::Stop() {
  if (pid_ < 0) return exitCode_;
  kill(pid_, SIGTERM);
  exitCode_ = WaitForChild(pid_, std::chrono::seconds(60));
  pid_ = -1;
  return exitCode_;
}

std::string SimDaemon::Stderr() const { return ReadFile(errPath_); }

}  // namespace fwe2e
