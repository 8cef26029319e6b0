#include "cli/Interrupt.h"

#include <csignal>

#include "cli/CliError.h"

namespace quorlan::cli {
namespace {

volatile std::sig_atomic_t interruptRequested = 0;

void OnInterrupt(int) { interruptRequested = 1; }

}  // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() { return interruptRequested != 0; }

void StopIfInterrupted() {
    if (InterruptRequested()) throw Interrupted();
}

}  // namespace quorlan::cli
