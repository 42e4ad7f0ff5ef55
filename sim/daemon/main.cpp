/*
 * Hands the whole run to DaemonCommandLine::Run, whose result becomes the exit status.
 */
#include "daemon/DaemonCommandLine.h"

int main(int argc, char** argv) { return simd::DaemonCommandLine::Run(argc, argv); }
