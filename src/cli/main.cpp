/*
 * Command-line entry point: hands the arguments and standard streams to ToolCommandLine.
 */
#include <iostream>

#include "cli/ToolCommandLine.h"

int main(int argc, char** argv) { return ToolCommandLine::Run(argc, argv, std::cout, std::cerr); }
