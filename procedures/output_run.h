// The output run (the "Output" button, BUTTON3_ON in procedures/procedures.h) and
// the reading of its inputs.
#pragma once

#include <cstddef>
#include <string_view>

namespace qv {

class Form;

// A degrees (or hours) and minutes pair of text boxes, each read as a number.
// When the degrees text begins with "-" -- its very first character, so a
// blank in front keeps the minutes positive -- the minutes are negated: "-0"
// with "30" is -0.5, " -35" with "30" is -34.5, "35" with "-30" is 34.5.
struct SignedPair {
  float degrees = 0;
  float minutes = 0;
};
SignedPair ReadSignedPair(const Form& form, std::string_view degrees_box, std::string_view minutes_box);

// How an output run spreads its moments; the defaults serve the program, the
// others let tests and benchmarks compare the ways with one another.
struct OutputRunTuning {
  // Test the sticky flags at every store of every moment, as the numeric
  // model states it.  Otherwise a moment's flags are read once, at its end,
  // and a moment that raised one is computed again with the tests at every
  // store, which then report the fault at its statement.
  bool test_each_store = false;
  // Take what stays the same over the run (sines and cosines of the
  // latitude and the obliquity, the date shift of each stamp's day) once,
  // and each square of the working vector once per moment.  Off: every
  // moment takes them again, as the formulas are written.
  bool reuse = true;
  // Worker threads for a long run; 0: as many as the processors the process
  // may run on.  1 (or one processor): the moments run on the calling
  // thread.
  int threads = 0;
  // Runs of more moments than this use the worker threads.
  std::size_t parallel_from = 4096;
  std::size_t block_moments = 256;    // moments per block
  std::size_t blocks_per_thread = 4;  // blocks in flight per worker
};

// The tuning in force for the next output runs (default: OutputRunTuning{}).
void SetOutputRunTuning(const OutputRunTuning& tuning);
const OutputRunTuning& CurrentOutputRunTuning();

}  // namespace qv
