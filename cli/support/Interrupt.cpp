#include "cli/support/Interrupt.h"

#include <unistd.h>

#include <csignal>

#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

volatile std::sig_atomic_t interruptSignal = 0;
volatile std::sig_atomic_t inputWaits = 0;

// Only async-signal-safe calls once it ends the process.
void OnInterrupt(int signal) {
    interruptSignal = signal;
    if (inputWaits == 0) return;
    static const char kMessage[] = "quorlan: interrupted\n";
    const ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    static_cast<void>(ignored);
    _exit(128 + signal);
}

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

// Counted first, so that a signal arriving after the check ends the process.
InputWait::InputWait() {
    inputWaits = inputWaits + 1;
    if (InterruptRequested()) {
        inputWaits = inputWaits - 1;
        throw Interrupted();
    }
}

InputWait::~InputWait() { inputWaits = inputWaits - 1; }

}  // namespace quorlan::cli
