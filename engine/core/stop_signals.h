#pragma once
// SIGINT and SIGTERM as a polite request to stop: the handler only notes the
// signal, and every loop that asks the engine whether to quit sees it, so a
// run stopped from the terminal or by a service manager goes through the
// same quit path (and saves) as a closed window. A second signal ends the
// process at once, for a quit path that hangs.
namespace engine {

// Installs the handlers for SIGINT and SIGTERM (one that was ignored when
// the process started stays ignored). Call it once, early, before
// any library (SDL) installs handlers of its own: SDL leaves a handler it
// finds in place.
void InstallStopSignals();

// The signal that asked to stop (SIGINT or SIGTERM), or 0.
int StopSignal();

// Forget a noted signal (tests).
void ClearStopSignal();

}  // namespace engine
