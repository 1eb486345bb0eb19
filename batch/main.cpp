// quorvel-batch: plays an action file on quorvel's main form without a window
// and leaves the output files the window would write.  See batch/action_parser.h
// for the action format, batch/action_player.h for the exit codes.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "batch/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    return qv::BatchMain(arguments, std::cin, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "quorvel-batch: out of memory\n";
    return 1;
  } catch (const std::exception& error) {
    // A failure of the system the program cannot name better (for example a
    // working folder that has gone away).
    std::cerr << "quorvel-batch: " << error.what() << '\n';
    return 1;
  }
}
