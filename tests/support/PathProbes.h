#pragma once
#include <string>

namespace testsupport {

bool PathExists(const std::string& path);  // without following a link
bool IsSocket(const std::string& path);
// True when something listens on the Unix socket at the path.
bool SocketAccepts(const std::string& path);
// True when any socket in the folder takes connections.
bool AnySocketAccepts(const std::string& directory);

}  // namespace testsupport
