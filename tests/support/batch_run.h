// quorvel-batch played in this process on a text of actions, as the core
// tests of the action language run it: the text is written to actions.txt in
// the current folder and handed to BatchMain with its two streams.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_session.h"

namespace qv::testing {

struct BatchOutcome {
  int code = -1;
  std::string out;
  std::string err;
};

inline BatchOutcome RunBatchActions(const std::string& actions, bool dump = false) {
  std::ofstream("actions.txt", std::ios::binary) << actions;
  std::vector<std::string> arguments;
  if (dump) arguments.push_back("--dump");
  arguments.push_back("actions.txt");
  std::ostringstream out, err;
  BatchOutcome outcome;
  outcome.code = BatchMain(arguments, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

}  // namespace qv::testing
