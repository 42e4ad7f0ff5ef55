#pragma once

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // device or operation failure
inline constexpr int kExitUsage = 2;    // bad usage
