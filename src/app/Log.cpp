/*
 * Keeps the process-wide log path behind one mutex and appends time-stamped entries to that file.
 * WriteLog formats into a fixed buffer, cuts an overlong text back to a UTF-8 boundary, converts
 * line ends and hands the result to AppendEntry. AppendEntry opens, locks, writes and closes the
 * file once per entry. StartCommonLog decides at start-up whether a path is set at all; an empty
 * path stops writing, but formatting still takes place.
 */
#include "app/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"
#include "platform/ProcessPaths.h"

namespace {

constexpr size_t kFormatBufferSize = 1024;

std::mutex g_logMutex;
std::filesystem::path g_logPath;

// Cuts a truncated text back so it does not end inside a UTF-8 sequence.
size_t CharacterBoundary(const char* text, size_t length) {
  // Steps back over continuation bytes to the lead byte. If the whole sequence fits, the length
  // stands; otherwise the cut falls before the lead. Example: with two of a three-byte character's
  // bytes kept, the lead needs 3 but only 2 remain, so the text ends just before it. If every byte
  // is a continuation, the length is returned unchanged.
  size_t start = length;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return length;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return (length - (start - 1) >= needed) ? length : start - 1;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // The loop finishes partial writes and retries after EINTR.
    ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

void AppendEntry(const std::filesystem::path& path, const std::string& message) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  std::string entry = FormatLogPrefix(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec,
                                      static_cast<int>(now.tv_nsec / 1000000),
                                      static_cast<uint32_t>(gettid()));
  entry += message;
  // The temporary folder is shared: never follow a link planted under the log's name.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return;
  // Keeps entries of other tool processes from interleaving with this one.
  if (::flock(fd, LOCK_EX) == 0) WriteAll(fd, entry);
  ::close(fd);
}

}  // namespace

std::string ToLogLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // An existing CR LF is kept, so "a\r\nb" is unchanged and "a\nb" becomes "a\r\nb".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

std::string FormatLogPrefix(int year, int month, int day, int hour, int minute, int second,
                            int millisecond, uint32_t threadId) {
  char prefix[96];
  // Date, month, day and hour are space-padded; minutes, seconds and milliseconds are zero-padded.
  // The thread id is eight upper-case hex digits.
  std::snprintf(prefix, sizeof prefix, "%4d/%2d/%2d %2d:%02d:%02d.%03d   ID(%8X) : ", year, month,
                day, hour, minute, second, millisecond, threadId);
  return prefix;
}

int WriteLog(const char* format, ...) {
  std::lock_guard guard(g_logMutex);
  char buffer[kFormatBufferSize];
  va_list arguments;
  va_start(arguments, format);
  int formatted = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (formatted < 0) return 0;
  size_t length = static_cast<size_t>(formatted);
  // vsnprintf returns the full length even when it cut the text. In that case the buffer holds
  // 1023 characters, which are trimmed to a character boundary.
  if (length >= sizeof buffer) length = CharacterBoundary(buffer, sizeof buffer - 1);
  if (!g_logPath.empty()) AppendEntry(g_logPath, ToLogLineEnds(std::string_view(buffer, length)));
  // The length is returned even while the path is empty and nothing is written.
  return static_cast<int>(length);
}

int32_t StartCommonLog(CKdvArchiveLong& logSwitch) {
  const int32_t enabled = LoadArchiveLong(logSwitch, profile::kWriteLog);
  std::filesystem::path path;
  if (enabled != 0) {
    path = TempFolder() / kLogFileName;
    std::error_code ignored;
    // A failed removal is ignored through the error_code; logging still starts.
    std::filesystem::remove(path, ignored);
  }
  SetLogPath(std::move(path));
  return enabled;
}

void SetLogPath(std::filesystem::path path) {
  std::lock_guard guard(g_logMutex);
  g_logPath = std::move(path);
}

std::filesystem::path GetLogPath() {
  std::lock_guard guard(g_logMutex);
  return g_logPath;
}
