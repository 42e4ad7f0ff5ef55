#pragma once
// READ (28h) and SEND (2Ah) by data type: image data, sensor data, descriptor events,
// service pages, shading tables and the small status reads.
namespace sim {

class CommandDispatcher;

class DataTransferCommands {
public:
  static void Register(CommandDispatcher& dispatcher);
};

}  // namespace sim
