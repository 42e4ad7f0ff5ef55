#include "cli/TerminalPassword.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kPrompt = STDERR_FILENO;
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP};

// What the interrupted-while-typing handler restores; set only while echo is off.
termios g_savedMode;
volatile sig_atomic_t g_modeSaved = 0;

void RestoreAndReraise(int signalNumber) {
  if (g_modeSaved) tcsetattr(kInput, TCSANOW, &g_savedMode);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void WriteText(const char* text) {
  size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t written = write(kPrompt, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

// Echo off for its lifetime; the signal handlers put the terminal back if the program is
// stopped meanwhile.
class EchoOff {
public:
  EchoOff() {
    if (tcgetattr(kInput, &g_savedMode) != 0) return;
    struct sigaction action {};
    action.sa_handler = RestoreAndReraise;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kCaughtSignals); ++i) {
      sigaction(kCaughtSignals[i], &action, &previous_[i]);
    }
    g_modeSaved = 1;
    termios quiet = g_savedMode;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ICANON;
    // TCSANOW: what was typed ahead of the prompt stays in the input.
    tcsetattr(kInput, TCSANOW, &quiet);
  }
  ~EchoOff() {
    if (!g_modeSaved) return;
    tcsetattr(kInput, TCSANOW, &g_savedMode);
    g_modeSaved = 0;
    for (size_t i = 0; i < std::size(kCaughtSignals); ++i) {
      sigaction(kCaughtSignals[i], &previous_[i], nullptr);
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

private:
  struct sigaction previous_[std::size(kCaughtSignals)] {};
};

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

std::optional<std::string> AskPasswordOnTerminal() {
  std::string word;
  bool ended = false;
  {
    EchoOff quiet;
    // Prompt only once echo is off, so nothing typed at the prompt is ever shown.
    WriteText("Password: ");
    for (;;) {
      char c;
      ssize_t got = read(kInput, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ended = true;
        break;
      }
      if (c == '\n') break;
      if (c != '\r') word.push_back(c);
    }
  }
  // The typed line feed was not echoed.
  WriteText("\n");
  if (ended && word.empty()) return std::nullopt;
  return word;
}
