// Ctrl-C, SIGTERM and SIGHUP: the signal handler only notes the request; the
// work stops at the next progress step, the temporaries go, and the command
// exits with status 128 + the signal, as a shell reports it.
#ifndef QUORLAN_CLI_INTERRUPT_H
#define QUORLAN_CLI_INTERRUPT_H

namespace quorlan::cli {

void InstallInterruptHandler();
bool InterruptRequested();
// 128 + the signal that asked to stop.
int InterruptedStatus();
// Throws Interrupted once a stop was asked for.
void StopIfInterrupted();

}  // namespace quorlan::cli

#endif
