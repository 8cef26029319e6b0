#include "cli/Interrupt.h"

#include <csignal>

#include "cli/CliError.h"

namespace quorlan::cli {
namespace {

volatile std::sig_atomic_t interruptSignal = 0;

void OnInterrupt(int signal) { interruptSignal = signal; }

}  // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A terminal closing or a polite kill must clean up as Ctrl-C does.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool InterruptRequested() { return interruptSignal != 0; }

int InterruptedStatus() { return 128 + static_cast<int>(interruptSignal); }

void StopIfInterrupted() {
    if (InterruptRequested()) throw Interrupted();
}

}  // namespace quorlan::cli
