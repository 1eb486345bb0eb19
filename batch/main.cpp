// quorvel-batch: plays an action file on quorvel's main form without a window
// and leaves the output files the window would write.  See batch/batch_session.h
// for the action format and the exit codes.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_session.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    return qv::BatchMain(arguments, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "quorvel-batch: internal error: " << error.what() << '\n';
    return 1;
  }
}
