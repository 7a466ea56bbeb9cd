// The platform seam on POSIX systems: what a signal that ends the run
// takes along, and what the run ignores.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/platform.h"
#include "platform/posix_seam.h"

namespace platform {

Pending g_pending{{kNone}, {0}, {}};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads g_pending");

namespace {

// The signals after which a run ends by a user's or the system's wish.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the temporary name where one stands, then ends the process by
// the signal's default action, as it would have ended without the
// handler. In the handler the signal is held back until it returns.
void RemovePendingFileAndEnd(int signal_number) {
  const int stage = g_pending.stage.load();
  if (stage == kCreating) {
    g_pending.deferred.store(signal_number);
    return;
  }
  if (stage == kNamed) unlink(g_pending.temp_name);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal_number, &plain, nullptr);
  std::raise(signal_number);
}

void RemovePendingFileOn(int signal_number) {
  struct sigaction removing {};
  removing.sa_handler = RemovePendingFileAndEnd;
  sigemptyset(&removing.sa_mask);
  struct sigaction before;
  if (sigaction(signal_number, &removing, &before) != 0) return;
  // What the shell left ignored (nohup, a background job) stays ignored.
  if (before.sa_handler == SIG_IGN) sigaction(signal_number, &before, nullptr);
}

}  // namespace

// Leaves kCreating for the stage the create's outcome gives, then acts on
// a signal that came meanwhile.
void EndCreating(PendingStage stage) {
  g_pending.stage.store(stage);
  const int deferred = g_pending.deferred.exchange(0);
  if (deferred != 0) RemovePendingFileAndEnd(deferred);
}

int RunMain(int argc, char** argv, int (*entry)(int, char**)) {
  // Past RLIMIT_FSIZE the write then fails with EFBIG, which the cut
  // reports, instead of SIGXFSZ ending the process with output lost.
  std::signal(SIGXFSZ, SIG_IGN);
  for (const int signal_number : kEndingSignals) RemovePendingFileOn(signal_number);
  return entry(argc, argv);
}

void SurviveClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
