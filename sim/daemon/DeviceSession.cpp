#include "daemon/DeviceSession.h"

#include <exception>
#include <string>

#include "daemon/DaemonLog.h"
#include "daemon/FrameChannel.h"
#include "daemon/WireReader.h"
#include "daemon/WireWriter.h"

namespace simd {

namespace {

using stiwire::Op;

// Reply op, result code, blob length: what an escape reply carries besides its data.
constexpr uint32_t kEscapeReplyOverhead = 1 + 4 + 4;

std::vector<uint8_t> ResultOnly(uint32_t result) {
  return WireWriter().U8(static_cast<uint8_t>(Op::Reply)).U32(result).Finish();
}

std::vector<uint8_t> AnswerEscape(stiwire::DeviceEndpoint& endpoint, WireReader& reader) {
  uint32_t code = reader.U32();
  uint32_t outSize = reader.U32();
  std::vector<uint8_t> in = reader.Blob();
  reader.ExpectEnd();
  WireWriter reply;
  reply.U8(static_cast<uint8_t>(Op::Reply));
  if (outSize > stiwire::kMaxFrame - kEscapeReplyOverhead) {
    // The answer could never travel back in one frame.
    return reply.U32(stiwire::kInvalidArgument).Blob({}).Finish();
  }
  stiwire::EscapeReply result = endpoint.Escape(code, in, outSize);
  std::span<const uint8_t> out(result.out);
  if (out.size() > outSize) {
    out = out.first(outSize);
  }
  return reply.U32(result.result).Blob(out).Finish();
}

// The reply a request gets when the device model itself failed: the layout of the
// operation's normal reply, so the client decodes it, with a failure result.
std::vector<uint8_t> FailureReply(std::span<const uint8_t> request) {
  WireWriter reply;
  reply.U8(static_cast<uint8_t>(Op::Reply)).U32(stiwire::kGeneralFailure);
  switch (static_cast<Op>(request[0])) {
    case Op::Identify:
      reply.Text("").Text("");
      break;
    case Op::Escape:
      reply.Blob({});
      break;
    default:
      break;
  }
  return reply.Finish();
}

}  // namespace

DeviceSession::DeviceSession(UniqueFd fd, std::unique_ptr<stiwire::DeviceEndpoint> endpoint)
    : Session(std::move(fd)), endpoint_(std::move(endpoint)) {}

DeviceSession::~DeviceSession() { Stop(); }

std::optional<std::vector<uint8_t>> DeviceSession::Answer(stiwire::DeviceEndpoint& endpoint,
                                                          std::span<const uint8_t> request) {
  WireReader reader(request);
  auto op = static_cast<Op>(reader.U8());
  switch (op) {
    case Op::Identify: {
      reader.ExpectEnd();
      stiwire::Identity identity = endpoint.Identify();
      return WireWriter()
          .U8(static_cast<uint8_t>(Op::Reply))
          .U32(identity.result)
          .Text(identity.internalName)
          .Text(identity.friendlyName)
          .Finish();
    }
    case Op::Lock: {
      uint32_t timeoutMs = reader.U32();
      reader.ExpectEnd();
      return ResultOnly(endpoint.Lock(timeoutMs));
    }
    case Op::Unlock:
      reader.ExpectEnd();
      return ResultOnly(endpoint.Unlock());
    case Op::Escape:
      return AnswerEscape(endpoint, reader);
    case Op::Bye:
      reader.ExpectEnd();
      return std::nullopt;
    default:
      throw MalformedFrame("unknown operation " + std::to_string(static_cast<unsigned>(op)));
  }
}

void DeviceSession::Serve() {
  FrameChannel channel(Fd());
  while (auto request = channel.Receive()) {
    if (!BeginRequest()) {
      return;
    }
    std::optional<std::vector<uint8_t>> reply;
    try {
      reply = Answer(*endpoint_, *request);
    } catch (const MalformedFrame&) {
      EndRequest();
      throw;
    } catch (const std::exception& error) {
      // A fault inside the device model must not take the connection's client down
      // silently: it gets a failure result it can act on.
      DaemonLog::Line(std::string("device request failed: ") + error.what());
      reply = FailureReply(*request);
    }
    if (!reply) {
      EndRequest();
      return;
    }
    channel.Send(*reply);
    if (!EndRequest()) {
      return;
    }
  }
}

void DeviceSession::Release() {
  // Dropping the endpoint releases this connection's lock on the device.
  endpoint_.reset();
}

}  // namespace simd
