// The output runs of a plan, made side by side.
//
// An output run uses program-wide state that is not safe on two threads at
// once (the open file numbers and directory searches of runtime/files.cpp,
// the ephemeris library's global state), so the runs are spread over child
// processes instead: fork() workers, each runs its share of the runs on its
// own copy of that state and writes its files, hands the runs' records back
// through a pipe and ends with _exit(); the parent waits for all of them.
// Each run sets up a fresh form from the control table, as the window opens,
// so a file is byte for byte what the same run makes in this process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "procedures/run_record.h"
#include "procedures/run_setup.h"

namespace qv::plan {

struct RunOutcome {
  bool ok = false;
  OutputRunRecord record;
  std::string error;       // why not
  bool bad_input = false;  // refused by the set-up (the fill, the place), not a failure of the system
  std::vector<std::string> notes;
};

// Jobs on worker processes made as the runs are: `job(i)` for each i below
// `jobs`, on `workers` child processes (0: as many as the processors the
// process may use; at most one a job), its bytes handed back through a pipe;
// with 1 worker, or for a single job, in this process.  `job` runs in a
// forked child: it may use the parent's memory as it was at the fork, and
// what it changes there stays in the child.
struct WorkerResult {
  bool done = false;
  std::string bytes;  // what job(i) gave
  std::string error;  // when not done: why (the worker process ended, a fork failed)
};
std::vector<WorkerResult> InWorkers(std::size_t jobs, int workers,
                                    const std::function<std::string(std::size_t)>& job);

// One run in this process: a new form, started up, set up, "Output".
RunOutcome RunInThisProcess(const RunSetup& setup);

// Every run, on `workers` child processes (0: as many as the processors the
// process may use; at most one a run).  With 1 worker, or for a single run,
// they are made in this process, one after the other.  The outcomes are in
// the order of `setups`.
std::vector<RunOutcome> RunAll(const std::vector<RunSetup>& setups, int workers);

}  // namespace qv::plan
