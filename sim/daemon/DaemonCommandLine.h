#pragma once
// The m410sim command line: "serve" runs the daemon, "inspect" reads a saved state, and
// the other subcommands talk to a running daemon through its control socket.
namespace simd {

class DaemonCommandLine {
public:
  // Exit codes: 0 done, 1 failure (message on stderr), 2 bad usage.
  static int Run(int argc, char** argv);
};

}  // namespace simd
