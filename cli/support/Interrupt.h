// Ctrl-C, SIGTERM and SIGHUP: the signal handler notes the request; the work
// stops at the next progress step, the temporaries go, and the command exits
// with status 128 + the signal, as a shell reports it. While the command
// waits for input that may never come (a FIFO nobody writes), the signal
// ends it at once instead.
#ifndef QUORLAN_CLI_SUPPORT_INTERRUPT_H
#define QUORLAN_CLI_SUPPORT_INTERRUPT_H

namespace quorlan::cli {

void InstallInterruptHandler();
bool InterruptRequested();
// 128 + the signal that asked to stop.
int InterruptedStatus();
// Throws Interrupted once a stop was asked for.
void StopIfInterrupted();

// Opening and reading an input, which may block for good. A stop signal
// meanwhile ends the process from the handler, with the message and status
// of any interruption: a blocked call would never reach a check. Nothing
// named is left then: temporaries have no name where the system allows it,
// and elsewhere a later run removes them. Throws Interrupted when a stop was
// asked for already.
class InputWait {
public:
    InputWait();
    ~InputWait();
    InputWait(const InputWait&) = delete;
    InputWait& operator=(const InputWait&) = delete;
};

}  // namespace quorlan::cli

#endif
