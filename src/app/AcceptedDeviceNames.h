#pragma once
#include <string>
#include <string_view>
#include <vector>

// The device names the tool opens, in the order they are tried: the KX-M410 first.
std::vector<std::string> AcceptedDeviceNames();

// A front end's choice of one device out of the accepted names. A name that starts with
// "STI\" must itself begin with one of the names (it may go on, e.g. to pick a numbered
// second device) and becomes the only name; any other text keeps the names that contain it,
// ignoring case ("KX-M400"). Empty when nothing is left.
std::vector<std::string> NarrowDeviceNames(const std::vector<std::string>& names,
                                           std::string_view wanted);
