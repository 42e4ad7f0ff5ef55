/*
 * Builds the command line for the next capture application from the scanner's inquiry reply, then
 * runs it without a shell and waits for it to exit.
 */
#include "app/ApplicationLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

extern char** environ;

std::optional<std::string> DriverNameFromInquiry(const std::string& inquiry) {
  if (inquiry.size() < 24) return std::nullopt;
  std::string name;
  // Example: a product field "KX-M410 USB     " gives "KXM410USB.pxn".
  for (char c : inquiry.substr(8, 16)) {
    if (c != ' ' && c != '-' && c != '\0') name += c;
  }
  return name + ".pxn";
}

std::vector<std::string> ApplicationCommand(const std::string& path, const std::string& inquiry) {
  static const std::string kLumox = "lumox3";
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Case-insensitive suffix test: "/opt/App/Lumox3" matches, as does "LUMOX3". A matching path
  // with an inquiry shorter than 24 characters still gets no argument.
  const bool lumox = lower.size() >= kLumox.size() && lower.compare(lower.size() - kLumox.size(), kLumox.size(), kLumox) == 0;
  if (lumox) {
    if (std::optional<std::string> name = DriverNameFromInquiry(inquiry)) return {path, "/ISISDriverName:" + *name};
  }
  return {path};
}

int RunApplicationAndWait(const std::vector<std::string>& command) {
  if (command.empty()) return -1;
  std::vector<char*> argv;
  // posix_spawn takes non-const char pointers, so the words are copied into a local vector and
  // argv points into its buffers. That vector must outlive the spawn.
  std::vector<std::string> words = command;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // waitpid is retried when a signal interrupts it. A child killed by signal N reports 128 + N.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
