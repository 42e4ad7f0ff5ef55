/*
 * RunProcess starts a program without a shell, with stdin on /dev/null and stdout and stderr
 * written to files in a throwaway TempFolder. It waits for the child with a time-out through a
 * Linux process descriptor, then reads both files into a ProcessResult. SimDaemonProcess launches
 * the given program with "serve" and its stdout on a pipe, and reads until "serving" appears or
 * the deadline passes. It keeps the pid and process descriptor so that Stop, which the destructor
 * also runs, can end and reap the child. HaveProgram searches PATH for an executable.
 */
#include "ProcessRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Read by RunProcess to build the child's merged environment, and passed unchanged by
// SimDaemonProcess::Start.
extern char** environ;

namespace scane2e {

namespace {

// Reads the whole file in binary mode, so captured output keeps every byte.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "scane2e-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place and creates the folder with mode 0700, so
  // pattern must be a writable buffer; on failure the constructor throws and no folder is owned.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // left behind silently.
  std::filesystem::remove_all(path_, ignored);
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const std::string& workingDirectory,
                         std::chrono::seconds timeout) {
  // The capture folder outlives the child and the two Slurp calls, and its destructor deletes both
  // files on return.
  TempFolder capture;
  const std::string outPath = capture.File("out");
  const std::string errPath = capture.File("err");

  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers point into argvText, which must stay alive and unresized until posix_spawnp
  // returns.
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::map<std::string, std::string> variables;
  // Entries without '=' are dropped, and a repeated name keeps its last value; the map also puts
  // the final environment in name order.
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : env) {
    // An empty value unsets the variable, so a variable cannot be passed as set-but-empty:
    // {"LANG", ""} removes LANG, while {"HOME", "/x"} overrides HOME.
    if (value.empty()) variables.erase(name);
    else variables[name] = value;
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : variables) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // O_TRUNC with 0600 gives fresh files that only the owner can read.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order they were added, so both output files are opened before the
  // child changes directory.
  if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ProcessResult result;
  // On a failed spawn exitCode stays -1, out stays empty, and err carries only this message.
  if (spawned != 0) {
    result.err = "cannot start " + program;
    return result;
  }
  // The child's end is awaited on a process descriptor, so the time-out needs no polling.
  int status = 0;
  // If pidfd_open fails, there is no time-out, and the waitpid below blocks until the child ends
  // by itself.
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidFd >= 0) {
    pollfd ready{pidFd, POLLIN, 0};
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    // A time-out (0) and a poll error (negative) are both treated as expiry: the child is killed
    // and its result is marked -1. The default 300 s becomes 300000 ms, which fits in an int.
    if (poll(&ready, 1, static_cast<int>(milliseconds)) <= 0) {
      kill(pid, SIGKILL);
      status = -1;
    }
    close(pidFd);
  }
  int waited = 0;
  // Reaping always happens, including after SIGKILL, so no zombie is left behind.
  waitpid(pid, &waited, 0);
  if (status != -1) status = waited;
  // A signal death maps to 128 plus the signal, so SIGSEGV (11) gives 139. A child killed by the
  // time-out keeps exitCode -1 instead.
  if (status != -1) result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Output is read even after a time-out, so whatever the child wrote before it was killed is
  // returned.
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}

SimDaemonProcess::~SimDaemonProcess() { Stop(); }

bool SimDaemonProcess::Start(const std::string& program, const std::vector<std::string>& serveArgs,
                             const std::string& errPath, std::chrono::seconds timeout) {
  int pipeFds[2];
  // O_CLOEXEC keeps both ends out of other children; the dup2 copy on the child's stdout does not
  // inherit the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> argvText{program, "serve"};
  argvText.insert(argvText.end(), serveArgs.begin(), serveArgs.end());
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read returns 0 once the daemon exits; otherwise the
  // loop would wait out the whole deadline.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }
  // pid_ is set before the wait, so a daemon that never reports "serving" is still stopped by Stop
  // or the destructor.
  pid_ = pid;
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // The daemon prints its "serving" line once both sockets listen.
  std::string said;
  // A steady-clock deadline gives each poll only the time that remains: with a 60 s limit and 20 s
  // already spent, the next poll gets 40000 ms.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool serving = false;
  while (!serving) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{pipeFds[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[512];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the daemon ended
    said.append(buffer, static_cast<size_t>(n));
    // The whole accumulated text is searched, because "serving" can arrive split across two reads.
    serving = said.find("serving") != std::string::npos;
  }
  close(pipeFds[0]);
  return serving;
}

void SimDaemonProcess::Stop() {
  // A process that was never started, or was already stopped, is left alone.
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  if (pidFd_ >= 0) {
    // It saves its state on the way out; one that hangs is killed.
    pollfd ended{pidFd_, POLLIN, 0};
    // The daemon gets 30 s to exit after SIGTERM. Without a process descriptor there is no grace
    // limit, and waitpid waits indefinitely.
    if (poll(&ended, 1, 30'000) <= 0) kill(pid_, SIGKILL);
    close(pidFd_);
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  // Resetting both fields makes a second Stop, and the destructor's call, do nothing.
  pid_ = -1;
  pidFd_ = -1;
}

bool HaveProgram(const std::string& name) {
  // A name with a slash is checked as a path and never searched. Otherwise empty PATH entries are
  // skipped, and an unset PATH falls back to /usr/bin:/bin.
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// When the fixed path is not executable, the bare name is returned for the later spawn's own PATH
// search.
std::string Python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

}  // namespace scane2e
