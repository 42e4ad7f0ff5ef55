/*
 * Starts one program through posix_spawnp with its standard streams on files, an adjusted
 * environment and an optional working directory, and tracks it until it is reaped. Running,
 * Signal, WaitForExit and Kill all go through Reap, which collects the child once and latches
 * ended_ and exitCode_, so waitpid is not called for it again. Waiting blocks on a pidfd when the
 * kernel gives one and otherwise sleeps in short steps.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// Keeps the parent's entries whose names are not in changes, then adds each change with a value:
// with changes {A: "1", B: ""}, any old A and B are dropped and A=1 is added.
std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    if (!changes.contains(text.substr(0, text.find('=')))) env.push_back(std::move(text));
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) env.push_back(name + "=" + value);
  return env;
}

// The pointers point into strings, which must stay alive and unchanged while they are used; a
// trailing nullptr ends the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const Options& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.stdinPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdoutPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.stderrPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<std::string> envStrings = Environment(options.env);
  std::vector<char*> envp = Pointers(envStrings);

  // posix_spawnp searches PATH when program has no slash, and reports failure as its return value,
  // not through errno.
  const int error = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  }
  // The end of the child is awaited on a process descriptor, so waits need no polling.
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
  Kill();
  if (pidFd_ >= 0) close(pidFd_);
}

// Retries when a signal interrupts waitpid; only a reap of this pid latches ended_, so a WNOHANG
// call on a running child changes nothing.
void ChildProcess::Reap(int options) {
  if (ended_ || pid_ < 0) return;
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid_, &status, options);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == pid_) {
    ended_ = true;
    exitCode_ = DecodeStatus(status);
  }
}

bool ChildProcess::Running() {
  Reap(WNOHANG);
  return !ended_ && pid_ >= 0;
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

int ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Running reaps the child once it has ended, which ends the loop.
  while (Running()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;
    if (pidFd_ >= 0) {
      pollfd ended{pidFd_, POLLIN, 0};
      // Returns when the pidfd becomes readable, which happens when the child ends, or when the
      // time left runs out.
      poll(&ended, 1, static_cast<int>(left.count()));
    } else {
      // Without process descriptors (old kernels) look again every few milliseconds.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return exitCode_;
}

// SIGKILL cannot be caught, so the blocking Reap(0) returns once the child is gone.
void ChildProcess::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  Reap(0);
}

}  // namespace testsupport
