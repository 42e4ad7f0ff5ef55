/*
 * Checks the base command object's buffer forms of ReadData and WriteData, its default answers and
 * its device-name callback, using a transport double, and checks the platform code carried by the
 * transport error. The double overrides only the pointer forms and records the opcode, pointer and
 * length that reach them. The tests can therefore see that each buffer form passes the buffer's
 * own pointer and size on unchanged and returns the transport's result as it is.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/CCDB_Read.h"
#include "device/CCommandObject.h"
#include "device/CMsgBuffer.h"
#include "device/CTransportError.h"

namespace {

// Records what reaches the pointer forms; reads fill the buffer with a counting pattern.
class RecordingTransport : public CCommandObject {
public:
  using CCommandObject::ReadData;
  using CCommandObject::WriteData;

  bool Open() override { return false; }
  void Close() override {}
  // The pattern i+1 lets the test see that the bytes landed in the caller's buffer. The return
  // value 7 differs from every length used here, so a result passed straight through can be told
  // apart from a byte count.
  int32_t ReadData(const CCDB& block, uint8_t* data, size_t length) override {
    lastOpcode = block.GetOperationCode();
    lastData = data;
    lastLength = length;
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i + 1);
    return 7;
  }
  int32_t WriteData(const CCDB& block, const uint8_t* data, size_t length) override {
    lastOpcode = block.GetOperationCode();
    lastData = data;
    lastLength = length;
    // The bytes are copied here because the test later checks them after the source buffer is out
    // of reach of the double.
    written.assign(data, data + length);
    return 9;
  }
  int32_t NoData(const CCDB& block) override { return 0; }
  void Reset() override {}

  uint8_t lastOpcode = 0;
  const uint8_t* lastData = nullptr;
  size_t lastLength = 0;
  std::vector<uint8_t> written;
};

}  // namespace

TEST(CCommandObject, BufferFormsForwardDataAndSize) {
  RecordingTransport transport;
  CCDB_Read block;

  CMsgBuffer in(5);
  EXPECT_EQ(transport.ReadData(block, in), 7);
  // The read block gives opcode 0x28, and the test checks that it reaches the transport unchanged
  // through the buffer overload.
  EXPECT_EQ(transport.lastOpcode, 0x28);
  EXPECT_EQ(transport.lastData, in.GetData());
  EXPECT_EQ(transport.lastLength, 5u);
  EXPECT_EQ(in.Vector(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

  const uint8_t record[] = {0xA0, 0xB0, 0xC0};
  const CMsgBuffer out(record, sizeof record);
  EXPECT_EQ(transport.WriteData(block, out), 9);
  EXPECT_EQ(transport.lastData, out.GetData());
  EXPECT_EQ(transport.written, (std::vector<uint8_t>{0xA0, 0xB0, 0xC0}));

  // A buffer of size zero is a command with an empty data phase, not an error.
  CMsgBuffer empty;
  // An empty buffer still makes the call, and it reaches the pointer form with length 0.
  EXPECT_EQ(transport.ReadData(block, empty), 7);
  EXPECT_EQ(transport.lastLength, 0u);
}

TEST(CCommandObject, BaseDefaults) {
  RecordingTransport transport;
  // RecordingTransport does not override these three members, so the values checked here are the
  // base class defaults.
  EXPECT_FALSE(transport.IsDevicePresent());
  EXPECT_EQ(transport.GetDriverValue(), 0xFFFFu);
  EXPECT_EQ(transport.GetDeviceName(0), "");
}

TEST(CCommandObject, DeviceNamesComeFromTheOwnersList) {
  std::vector<std::string> accepted = {"KX-M410", "KX-M400"};
  RecordingTransport transport;
  // The lambda holds the vector by reference, so each lookup reads the list as it stands at call
  // time. accepted is declared before transport, so it outlives every call made through the
  // callback.
  transport.SetDeviceNameSource([&accepted](size_t index) {
    return index < accepted.size() ? accepted[index] : std::string();
  });
  EXPECT_EQ(transport.GetDeviceName(0), "KX-M410");
  EXPECT_EQ(transport.GetDeviceName(1), "KX-M400");
  EXPECT_EQ(transport.GetDeviceName(2), "");
  // The owner changes its list; the transport sees the change without being told.
  accepted = {"KX-M400"};
  EXPECT_EQ(transport.GetDeviceName(0), "KX-M400");
  EXPECT_EQ(transport.GetDeviceName(1), "");
}

TEST(CTransportError, CarriesThePlatformCode) {
  try {
    throw CTransportError(0x80004005u);
  } catch (const std::runtime_error& e) {
    // Catching by runtime_error shows that it is the base class. The cast gets back the code, and
    // what() must contain the code's hex digits without a 0x prefix.
    const auto* error = dynamic_cast<const CTransportError*>(&e);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetCode(), 0x80004005u);
    EXPECT_NE(std::string(e.what()).find("80004005"), std::string::npos);
  }
}
