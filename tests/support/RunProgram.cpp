/*
 * Runs one child to its end with stdout and stderr sent to files in a throwaway folder, then
 * returns the exit code and both texts; the folder is removed when the call returns.
 */
#include "support/RunProgram.h"

#include <stdexcept>

#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/TestFolder.h"

namespace testsupport {

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  TestFolder capture;
  ChildProcess::Options childOptions;
  childOptions.env = options.env;
  childOptions.stdinPath = options.stdinPath;
  childOptions.stdoutPath = capture.File("out");
  childOptions.stderrPath = capture.File("err");
  childOptions.workingDirectory = options.workingDirectory;
  RunResult result;
  try {
    ChildProcess child(program, args, childOptions);
    result.exitCode = child.WaitForExit(options.timeout);
    // Kill after the wait reaches a child still running at the timeout before its capture files
    // are read.
    child.Kill();
  } catch (const std::runtime_error& error) {
    // When the child cannot start, exitCode stays -1, out stays empty and err holds the error
    // text.
    result.err = error.what();
    return result;
  }
  result.out = capture.Read("out");
  result.err = capture.Read("err");
  return result;
}

}  // namespace testsupport
