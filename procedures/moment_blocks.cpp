#include "procedures/moment_blocks.h"

#include <sched.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qv {
namespace {

// One block of consecutive hours and, once computed, their lines.  Its state
// moves kFree -> kReady (filled by the calling thread: `hours`, `last` and
// `loop_error` set, `bytes` empty) -> kClaimed (taken by one thread, which
// alone writes `bytes`, `failed` and `failure`) -> kDone (computed; read by
// the calling thread) -> kFree once written.  `state` changes only under the
// run's mutex; the other fields belong to whoever the state names, and the
// mutex hand-over orders their writes before the next owner's reads.
struct Block {
  enum class State { kFree, kReady, kClaimed, kDone };
  State state = State::kFree;
  std::vector<float> hours;
  std::string bytes;    // the lines computed, up to the first failure
  bool failed = false;  // the moment `failure` failed
  MomentTime failure;
  bool last = false;              // the time loop ended after this block
  std::exception_ptr loop_error;  // thrown by the loop right after this block's hours
};

class BlockRun {
 public:
  BlockRun(const MomentBlockPlan& plan, const MomentBlockWork& work)
      : plan_(plan),
        work_(work),
        block_hours_(plan.block_hours < 1 ? 1 : plan.block_hours),
        blocks_(plan.in_flight < 1 ? 1 : plan.in_flight) {}

  ~BlockRun() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  bool Run(MomentTime& failed) {
    // The first blocks are filled before any worker starts.  A thread the
    // system refuses is done without: this thread computes what no worker
    // has taken.
    while (!loop_over_ && filled_ - written_ < blocks_.size()) Fill();
    try {
      for (int i = 0; i < plan_.threads; ++i) threads_.emplace_back([this, i] { Work(i); });
    } catch (const std::system_error&) {
    }

    while (written_ < filled_) {
      Block& block = blocks_[written_ % blocks_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (block.state == Block::State::kReady) {
          // No worker has taken the block due next.  Workers take blocks in
          // order, so none holds a later one either: they are all waiting
          // (or were never started).  This thread computes it rather than
          // wait for one of them to wake.
          ++claimed_;
          block.state = Block::State::kClaimed;
          lock.unlock();
          Compute(block, plan_.threads);
          lock.lock();
          block.state = Block::State::kDone;
        }
        done_.wait(lock, [&] { return block.state == Block::State::kDone; });
      }
      if (!block.bytes.empty() && !work_.write(block.bytes)) return true;
      if (block.failed) {
        failed = block.failure;
        return false;
      }
      if (block.loop_error) std::rethrow_exception(block.loop_error);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        block.state = Block::State::kFree;
        ++written_;
      }
      if (!loop_over_) Fill();
    }
    return true;
  }

 private:
  // Fills the next free block with the next hours of the time loop (on the
  // calling thread) and offers it to the workers.
  void Fill() {
    Block& block = blocks_[filled_ % blocks_.size()];
    block.hours.clear();
    block.bytes.clear();
    block.failed = false;
    block.last = false;
    block.loop_error = nullptr;
    try {
      float hour;
      while (block.hours.size() < block_hours_) {
        if (!work_.next_hour(hour)) {
          block.last = true;
          break;
        }
        block.hours.push_back(hour);
      }
    } catch (...) {
      block.loop_error = std::current_exception();
      block.last = true;
    }
    loop_over_ = block.last;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      block.state = Block::State::kReady;
      ++filled_;
    }
    ready_.notify_one();
  }

  void Compute(Block& block, int worker) {
    for (float hour : block.hours) {
      if (!work_.hour_lines(hour, block.bytes, worker, block.failure)) {
        block.failed = true;
        break;
      }
    }
  }

  void Work(int worker) {
    if (work_.worker_start) work_.worker_start();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return quit_ || claimed_ < filled_; });
      if (quit_) return;
      Block& block = blocks_[claimed_ % blocks_.size()];
      ++claimed_;
      block.state = Block::State::kClaimed;
      lock.unlock();
      Compute(block, worker);
      lock.lock();
      block.state = Block::State::kDone;
      done_.notify_all();
    }
  }

  const MomentBlockPlan& plan_;
  const MomentBlockWork& work_;
  // plan_.block_hours, at least 1: a block of no hours would never end the loop.
  const std::size_t block_hours_;
  std::vector<Block> blocks_;  // block number n lives in blocks_[n % size]
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable ready_;  // a block was filled, or quit
  std::condition_variable done_;   // a block was computed
  // Block numbers: filled_ blocks were offered, claimed_ taken by a worker,
  // written_ written; written_ <= claimed_ <= filled_ <= written_ + size.
  std::size_t filled_ = 0;
  std::size_t claimed_ = 0;
  std::size_t written_ = 0;
  bool quit_ = false;
  bool loop_over_ = false;  // the calling thread's own: no more moments to fill
};

}  // namespace

bool RunMomentBlocks(const MomentBlockPlan& plan, const MomentBlockWork& work, MomentTime& failed) {
  BlockRun run(plan, work);
  return run.Run(failed);
}

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

}  // namespace qv
