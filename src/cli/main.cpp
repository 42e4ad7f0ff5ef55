#include <cstdio>
#include <cstring>

// Command-line front end entry point; the commands arrive with the scanner layer.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("m410tool 0.1.0");
    return 0;
  }
  std::puts("m410tool: service tool for the KX-M410 and KX-M400 scanners");
  return 0;
}
