/*
 * Serves one control connection. Serve reads bytes into a buffer and cuts it into lines. For each
 * non-blank line it brackets Answer and the reply write between BeginRequest and EndRequest.
 * Answer turns every outcome into one reply text, including bad JSON and exceptions from the
 * handler.
 */
#include "daemon/ControlSession.h"

#include <sys/socket.h>

#include <cerrno>
#include <exception>

namespace simd {

namespace {

nlohmann::json Failure(const std::string& message) {
  return {{"ok", false}, {"error", message}};
}

std::string Dump(const nlohmann::json& reply) {
  // Texts from the device model may hold any bytes; replace rather than throw.
  return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ControlSession::ControlSession(UniqueFd fd, Handler handler)
    : Session(std::move(fd)), handler_(std::move(handler)) {}

// Stop runs here rather than being left to Session's destructor, which runs only after handler_
// has been destroyed.
ControlSession::~ControlSession() { Stop(); }

std::string ControlSession::Answer(const Handler& handler, const std::string& line) {
  // Parsing without exceptions yields a discarded value on bad input, which is then answered as an
  // error instead of thrown.
  nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
  if (request.is_discarded()) {
    return Dump(Failure("request is not valid JSON"));
  }
  if (!request.is_object()) {
    return Dump(Failure("request must be a JSON object"));
  }
  try {
    nlohmann::json reply = handler(request);
    if (!reply.is_object()) {
      return Dump(Failure("internal error: reply is not an object"));
    }
    return Dump(reply);
  } catch (const std::exception& error) {
    return Dump(Failure(error.what()));
  }
}

bool ControlSession::SendLine(const std::string& line) {
  std::string framed = line + "\n";
  size_t done = 0;
  while (done < framed.size()) {
    ssize_t sent = ::send(Fd(), framed.data() + done, framed.size() - done, MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<size_t>(sent);
    } else if (!(sent < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

void ControlSession::Serve() {
  std::string pending;
  char chunk[4096];
  for (;;) {
    size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      // A trailing carriage return is dropped so that CRLF clients are read the same way. Lines of
      // only spaces and tabs get no reply.
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      if (line.find_first_not_of(" \t") == std::string::npos) {
        continue;
      }
      if (!BeginRequest()) {
        return;
      }
      // EndRequest is called even when the send failed, so it always follows a successful
      // BeginRequest. A false from either ends the session.
      bool sent = SendLine(Answer(handler_, line));
      if (!EndRequest() || !sent) {
        return;
      }
    }
    // This is reached only after every complete line has been taken out, so the limit applies to
    // the one unfinished line. The error reply is a single attempt, and then the connection ends.
    if (pending.size() > kMaxLine) {
      SendLine(Dump(Failure("request line too long")));
      return;
    }
    ssize_t got = ::recv(Fd(), chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // Zero means the client closed its end. Any error other than EINTR also ends the session.
    if (got <= 0) {
      return;
    }
    pending.append(chunk, static_cast<size_t>(got));
  }
}

}  // namespace simd
