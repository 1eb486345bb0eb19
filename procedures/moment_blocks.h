// The data lines of a long output run computed on worker threads, in blocks
// of consecutive hours of the time loop, and handed back in moment order.
//
// The moments of a run are independent: each line is a pure function of the
// run's inputs and the moment's hour and minute counters.  The calling thread
// steps the outer (hour) loop, whose checked stores stay where the loop has
// them, fills blocks with the next hours, and writes the blocks' bytes in
// order as they come back; the workers run the inner (minute) loop of each
// hour and compute its lines.  At most `in_flight` blocks exist at once, so
// memory stays bounded whatever the length of the run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qv {

// The hour and minute counters of one moment (k, m of the time loop).
struct MomentTime {
  float hour = 0;
  float minute = 0;
};

struct MomentBlockPlan {
  int threads = 2;              // worker threads (0: the calling thread does all)
  std::size_t block_hours = 4;  // hours per block; 0 counts as 1
  std::size_t in_flight = 4;    // blocks computed or waiting to be written; 0 counts as 1
};

// What the blocks need from the run.
struct MomentBlockWork {
  // Steps the hour loop: the hour counter after the last one given, or false
  // when the loop has ended.  The first call gives the first hour.  Runs on
  // the calling thread; may throw (a fault of the loop's own stores).
  std::function<bool(float& hour)> next_hour;
  // Appends the lines of the moments of one hour to `out`.  False when a
  // moment met a numeric fault or any other error: `out` then holds the
  // lines before it and `failed` is that moment.  Runs on the workers,
  // several at once, and on the calling thread for a block no worker has
  // taken when its turn to be written comes: it may read only what the run
  // shares read-only and what number `worker` keeps (0 .. threads-1 the
  // workers, `threads` the calling thread).
  std::function<bool(float hour, std::string& out, int worker, MomentTime& failed)> hour_lines;
  // Sets a worker thread up before its first line (floating-point unit).
  std::function<void()> worker_start;
  // Takes the bytes of consecutive complete lines, in moment order, on the
  // calling thread; false asks to stop (nothing more is computed or given).
  std::function<bool(const std::string& lines)> write;
};

// Runs the hours until the loop ends, `write` asks to stop, or a moment
// fails.  Returns true when every moment of the loop was written (or a stop
// was asked); false with `failed` set to the first moment (in moment order)
// whose line failed: every line before it has been written and none after
// it.  A throw of `next_hour` is passed on once every line before it has
// been written.
bool RunMomentBlocks(const MomentBlockPlan& plan, const MomentBlockWork& work, MomentTime& failed);

// The number of processors this process may run on (its affinity mask), at
// least 1.
int UsableProcessors();

}  // namespace qv
