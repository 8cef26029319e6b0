// Ctrl-C: the signal handler only notes the request; the work stops at the
// next progress step and the command exits with status 130.
#ifndef QUORLAN_CLI_INTERRUPT_H
#define QUORLAN_CLI_INTERRUPT_H

namespace quorlan::cli {

void InstallInterruptHandler();
bool InterruptRequested();
// Throws Interrupted once Ctrl-C was pressed.
void StopIfInterrupted();

}  // namespace quorlan::cli

#endif
