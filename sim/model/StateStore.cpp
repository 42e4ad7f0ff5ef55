/*
 * Stores the JSON state file. Save writes a uniquely named temporary file beside the target, syncs
 * it and renames it over the target, so the path holds either the old or the new complete text.
 * Read tells an absent file (empty result) apart from one that cannot be read or parsed
 * (exception). SetAside moves a damaged file to a free name instead of deleting it.
 */
#include "model/StateStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sim {

namespace {

std::runtime_error SystemError(const std::string& what, const std::string& path) {
  // errno is read here, so this must be called right after the failing call, before anything else
  // can change errno.
  return std::runtime_error(what + " '" + path + "': " + std::strerror(errno));
}

void WriteAll(int fd, const std::string& text, const std::string& path) {
  size_t done = 0;
  // write may accept fewer bytes than asked, so the loop resumes where it stopped, and it retries
  // after EINTR.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SystemError("cannot write", path);
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void StateStore::Save(const std::string& path, const nlohmann::json& document) {
  static std::atomic<unsigned> counter{0};
  const std::string text = document.dump(1);
  // The process id and a process-wide counter give distinct temporary names across processes and
  // across concurrent saves in one process.
  const std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw SystemError("cannot create", temp);
  try {
    WriteAll(fd, text, temp);
    // The data is synced before the rename, so the renamed file does not point at unwritten data.
    if (::fsync(fd) != 0) throw SystemError("cannot flush", temp);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // The error is built before unlink, which could change errno.
    const auto error = SystemError("cannot replace", path);
    ::unlink(temp.c_str());
    throw error;
  }
}

std::optional<nlohmann::json> StateStore::Read(const std::string& path) {
  std::error_code ec;
  // An error while checking existence leaves ec set and exists false, so it is treated as an
  // absent file.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SystemError("cannot open", path);
  std::stringstream text;
  text << file.rdbuf();
  if (file.bad()) throw SystemError("cannot read", path);
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("state file '" + path + "' is not valid JSON: " + e.what());
  }
}

std::string StateStore::SetAside(const std::string& path) {
  std::error_code ec;
  std::string target = path + ".damaged";
  // Tries ".damaged", then ".damaged-1" up to ".damaged-999". If every one is taken, the last
  // candidate is used as it stands.
  for (int n = 1; std::filesystem::exists(target, ec) && n < 1000; ++n) {
    target = path + ".damaged-" + std::to_string(n);
  }
  std::filesystem::rename(path, target, ec);
  return ec ? std::string() : target;
}

}  // namespace sim
