#include "plan/runs.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>

#include "almanac/almanac.h"
#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "form/platform.h"
#include "procedures/moment_blocks.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv::plan {
namespace {

// No window: no dialog is ever answered, a message is kept to be told.
class RunPlatform : public Platform {
 public:
  std::string OpenFileDialog(const FileDialogOptions&) override { return kCancelMarker; }
  std::string SaveFileDialog(const FileDialogOptions&) override { return kCancelMarker; }
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon, bool) override {
    if (!message.empty()) message += " ";
    message += std::string(caption) + ": " + std::string(text);
    for (char& c : message)
      if (c == '\r' || c == '\n') c = ' ';
  }
  std::vector<std::string> FontFamilies() override { return {}; }
  // The plan's runs leave the user's error record alone: their failure is
  // told by the plan.
  bool StoreErrorRecord(const ErrorRecord&) override { return true; }
  void EndProgram() override { ended = true; }

  std::string message;
  bool ended = false;
};

// --- The records through a pipe: fields separated by line ends, a text as
// its length and its bytes.

void PutNumber(std::string& out, double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g\n", value);
  out += text;
}

void PutText(std::string& out, const std::string& text) {
  out += std::to_string(text.size()) + "\n" + text;
}

std::string Encode(const RunOutcome& o) {
  std::string out;
  PutNumber(out, o.ok);
  PutNumber(out, o.bad_input);
  PutText(out, o.error);
  PutNumber(out, static_cast<double>(o.notes.size()));
  for (const std::string& note : o.notes) PutText(out, note);
  const OutputRunRecord& r = o.record;
  PutText(out, r.path);
  PutNumber(out, static_cast<int>(r.option));
  PutNumber(out, static_cast<int>(r.kind));
  PutNumber(out, r.refraction_chosen);
  PutNumber(out, r.refraction_applied);
  PutNumber(out, r.parallax);
  PutNumber(out, r.step_minutes);
  PutNumber(out, r.year);
  PutNumber(out, r.month);
  PutNumber(out, r.day);
  PutNumber(out, r.interval_days);
  PutNumber(out, r.zone_minutes);
  PutNumber(out, r.first_year);
  PutNumber(out, r.first_month);
  PutNumber(out, r.first_day);
  PutNumber(out, static_cast<double>(r.lines));
  PutNumber(out, r.span_minutes);
  PutText(out, r.comment);
  return out;
}

class Decoder {
 public:
  explicit Decoder(const std::string& bytes) : bytes_(bytes) {}
  bool failed() const { return failed_; }
  bool done() const { return at_ >= bytes_.size(); }

  double Number() {
    const std::size_t end = bytes_.find('\n', at_);
    if (end == std::string::npos) {
      failed_ = true;
      return 0;
    }
    const double value = std::strtod(bytes_.substr(at_, end - at_).c_str(), nullptr);
    at_ = end + 1;
    return value;
  }
  std::string Text() {
    const double size = Number();
    if (failed_ || size < 0 || at_ + static_cast<std::size_t>(size) > bytes_.size()) {
      failed_ = true;
      return {};
    }
    std::string text = bytes_.substr(at_, static_cast<std::size_t>(size));
    at_ += static_cast<std::size_t>(size);
    return text;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

RunOutcome Decode(Decoder& in) {
  RunOutcome o;
  o.ok = in.Number() != 0;
  o.bad_input = in.Number() != 0;
  o.error = in.Text();
  const int notes = static_cast<int>(in.Number());
  for (int i = 0; i < notes && !in.failed(); ++i) o.notes.push_back(in.Text());
  OutputRunRecord& r = o.record;
  r.path = in.Text();
  r.option = static_cast<CoordinateOption>(static_cast<int>(in.Number()));
  r.kind = static_cast<TargetKind>(static_cast<int>(in.Number()));
  r.refraction_chosen = in.Number() != 0;
  r.refraction_applied = in.Number() != 0;
  r.parallax = in.Number() != 0;
  r.step_minutes = static_cast<float>(in.Number());
  r.year = static_cast<float>(in.Number());
  r.month = static_cast<float>(in.Number());
  r.day = static_cast<float>(in.Number());
  r.interval_days = static_cast<float>(in.Number());
  r.zone_minutes = in.Number();
  r.first_year = static_cast<int>(in.Number());
  r.first_month = static_cast<int>(in.Number());
  r.first_day = static_cast<int>(in.Number());
  r.lines = static_cast<std::size_t>(in.Number());
  r.span_minutes = in.Number();
  r.comment = in.Text();
  return o;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;  // the read end of its pipe
};

// Reads every child's pipe to its end, whichever has bytes first, and closes
// it; `ok[w]` false when a read failed.
void ReadEvery(std::vector<Worker>& children, std::vector<std::string>& bytes, std::vector<bool>& ok) {
  std::vector<pollfd> open;
  std::vector<std::size_t> owner;
  for (std::size_t w = 0; w < children.size(); ++w)
    if (children[w].pid >= 0) {
      open.push_back({children[w].fd, POLLIN, 0});
      owner.push_back(w);
    }
  char buffer[65536];
  while (!open.empty()) {
    if (poll(open.data(), open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      for (std::size_t k = 0; k < open.size(); ++k) {
        ok[owner[k]] = false;
        close(open[k].fd);
      }
      return;
    }
    for (std::size_t k = open.size(); k-- > 0;) {
      if (!open[k].revents) continue;
      const ssize_t n = read(open[k].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        bytes[owner[k]].append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0) ok[owner[k]] = false;
      close(open[k].fd);
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
      owner.erase(owner.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
}

// A job's bytes framed for the pipe: their count (8 bytes), then the bytes.
std::string Framed(const std::string& bytes) {
  const std::uint64_t size = bytes.size();
  std::string out(reinterpret_cast<const char*>(&size), sizeof size);
  return out + bytes;
}

// A child: its share of the jobs (every `workers`-th from `first`), each
// job's bytes written to `fd` as soon as they are made.
[[noreturn]] void Child(std::size_t jobs, const std::function<std::string(std::size_t)>& job,
                        std::size_t first, std::size_t workers, int fd) {
  int status = 0;
  // Nothing may unwind out of the child into the parent's frames (their
  // destructors would remove the parent's folder): any throw ends it.
  try {
    almanac::ReopenEphemerisFiles();
    for (std::size_t i = first; i < jobs; i += workers)
      if (!WriteAll(fd, Framed(job(i)))) {
        status = 1;
        break;
      }
  } catch (...) {
    status = 1;
  }
  close(fd);
  _exit(status);
}

}  // namespace

RunOutcome RunInThisProcess(const RunSetup& setup) {
  ResetFpu();
  RunOutcome outcome;
  RunPlatform platform;
  EventQueue queue;
  MemoryForm form(platform, &queue);
  AddMainFormControls(form);
  Dispatcher dispatcher(queue, MainFormProcedures());
  try {
    StartUp(form);
    const RunSetupResult set = SetUpRun(form, queue, dispatcher, setup);
    outcome.notes = set.notes;
    if (!set.ok) {
      // A refusal of the fill or of the place is the input's; an error that
      // ended a procedure is the system's.
      outcome.error = set.error + (platform.message.empty() ? "" : " (" + platform.message + ")");
      outcome.bad_input = !dispatcher.ended();
      return outcome;
    }
    outcome.record = RecordedOutputRun(form);
  } catch (const RuntimeError& error) {
    try {
      CloseFiles({});
    } catch (const RuntimeError&) {
    }
    outcome.error = "run-time error " + std::to_string(error.number()) + " in " + error.module() +
                    " line " + std::to_string(error.line()) + " making " + setup.output_file;
    return outcome;
  }
  if (!outcome.record.made_file()) {
    outcome.error = setup.output_file + " exists: a run never writes over a file";
    outcome.bad_input = true;
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

std::vector<WorkerResult> InWorkers(std::size_t jobs, int workers,
                                    const std::function<std::string(std::size_t)>& job) {
  std::size_t count =
      workers > 0 ? static_cast<std::size_t>(workers) : static_cast<std::size_t>(UsableProcessors());
  count = std::min(count, jobs);
  std::vector<WorkerResult> results(jobs);
  if (count <= 1) {
    for (std::size_t i = 0; i < jobs; ++i) {
      results[i].bytes = job(i);
      results[i].done = true;
    }
    return results;
  }
  std::fflush(nullptr);  // nothing buffered is written twice
  std::vector<Worker> children(count);
  std::string failure;
  for (std::size_t w = 0; w < count; ++w) {
    int fds[2];
    if (pipe(fds) != 0) {
      failure = std::string("cannot make a pipe: ") + std::strerror(errno);
      break;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      failure = std::string("cannot start a worker process: ") + std::strerror(errno);
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      for (std::size_t other = 0; other < w; ++other) close(children[other].fd);
      Child(jobs, job, w, count, fds[1]);
    }
    close(fds[1]);
    children[w] = {pid, fds[0]};
  }
  // Every child's bytes as they come (a child whose pipe is full waits for
  // its reader), then each child's jobs, in the order it made them.
  std::vector<std::string> received(count);
  std::vector<bool> read_ok(count, true);
  ReadEvery(children, received, read_ok);
  for (std::size_t w = 0; w < count; ++w) {
    Worker& child = children[w];
    if (child.pid < 0) continue;
    const std::string& bytes = received[w];
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::size_t at = 0, i = w;
    for (; i < jobs; i += count) {
      std::uint64_t size = 0;
      if (bytes.size() - at < sizeof size) break;
      std::memcpy(&size, bytes.data() + at, sizeof size);
      if (bytes.size() - at - sizeof size < size) break;
      results[i].bytes = bytes.substr(at + sizeof size, static_cast<std::size_t>(size));
      results[i].done = true;
      at += sizeof size + static_cast<std::size_t>(size);
    }
    const bool complete = read_ok[w] && i >= jobs;
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      const std::string why = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                                  : "ended before it made all its runs";
      for (; i < jobs; i += count)
        if (results[i].error.empty()) results[i].error = "the worker process " + why;
    }
  }
  if (!failure.empty())
    for (WorkerResult& result : results)
      if (!result.done && result.error.empty()) result.error = failure;
  return results;
}

std::vector<RunOutcome> RunAll(const std::vector<RunSetup>& setups, int workers) {
  const std::vector<WorkerResult> results = InWorkers(
      setups.size(), workers, [&](std::size_t i) { return Encode(RunInThisProcess(setups[i])); });
  std::vector<RunOutcome> outcomes(setups.size());
  for (std::size_t i = 0; i < setups.size(); ++i) {
    if (!results[i].done) {
      outcomes[i].error = results[i].error;
      continue;
    }
    Decoder in(results[i].bytes);
    outcomes[i] = Decode(in);
    if (in.failed()) {
      outcomes[i] = RunOutcome();
      outcomes[i].error = "the worker process ended before it made all its runs";
    }
  }
  return outcomes;
}

}  // namespace qv::plan
