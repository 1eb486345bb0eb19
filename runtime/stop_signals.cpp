#include "runtime/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "runtime/files.h"

namespace qv {
namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

// Set by the handler on whichever thread the signal lands (the output run's
// workers included); a lock-free atomic may be used in a signal handler.
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);
int g_depth = 0;  // scopes alive; only the outermost installs and restores
std::array<struct sigaction, kStopSignals.size()> g_previous{};
std::array<bool, kStopSignals.size()> g_installed{};

extern "C" void RecordStopSignal(int signal_number) {
  int none = 0;
  g_pending.compare_exchange_strong(none, signal_number);
}

}  // namespace

ScopedStopSignals::ScopedStopSignals() {
  if (g_depth++ > 0) return;
  g_pending.store(0);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    g_installed[i] = false;
    struct sigaction previous {};
    if (::sigaction(kStopSignals[i], nullptr, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN) continue;  // started under nohup, say
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(kStopSignals[i], &action, &g_previous[i]) == 0) g_installed[i] = true;
  }
}

ScopedStopSignals::~ScopedStopSignals() {
  if (--g_depth > 0) return;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    if (g_installed[i]) ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
}

int PendingStopSignal() { return g_pending.load(std::memory_order_relaxed); }

void EndOnStopSignal(int signal_number) {
  try {
    CloseFiles({});
  } catch (...) {
    // A file that cannot be closed cleanly keeps what reached it; the
    // program ends all the same.
  }
  ::_exit(128 + signal_number);
}

}  // namespace qv
