// Stop requests during a long piece of work: SIGINT (Ctrl+C), SIGTERM and
// SIGHUP (logging out).
//
// While a ScopedStopSignals lives, these signals only record that a stop was
// asked for; the work checks PendingStopSignal() at points where what it has
// done is complete (between two moments of the output run) and ends there
// with EndOnStopSignal(), so that no I/O ever happens inside a signal handler.
// A signal that was ignored when the scope began (nohup) stays ignored.
#pragma once

namespace qv {

class ScopedStopSignals {
 public:
  ScopedStopSignals();
  ~ScopedStopSignals();
  ScopedStopSignals(const ScopedStopSignals&) = delete;
  ScopedStopSignals& operator=(const ScopedStopSignals&) = delete;
};

// The number of the first stop signal received since the scope began, or 0.
int PendingStopSignal();

// Closes every open file (an output file gets its end-of-file mark after the
// bytes written so far) and ends the process with the status 128 + the
// signal's number, as a shell reports a program ended by that signal.
[[noreturn]] void EndOnStopSignal(int signal_number);

}  // namespace qv
