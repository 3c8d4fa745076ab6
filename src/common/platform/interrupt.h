// The user's interrupt (Ctrl+C, Ctrl+Break, a closing console, SIGINT, SIGTERM): the run in hand stops
// at its next drawing, and a second interrupt ends the process at once.
#pragma once

namespace corvane::platform {

// Catches the interrupts of this platform (Windows: Ctrl+C, Ctrl+Break and the closing console window;
// POSIX: SIGINT and SIGTERM). The first one only raises the flag that interrupt_requested() reads; a
// second one runs `on_second()` (on an ordinary thread, never inside a signal handler) and then ends the
// process at once with `status`. Install once, early.
void install_interrupt_handlers(void (*on_second)(), int status);

// Whether an interrupt has arrived since the handlers were installed.
bool interrupt_requested();

// Bracket the making of a temporary file. A second interrupt first stops new ones (begin_temp_creation
// returns false from then on), then waits for those being made to exist before `on_second()` sweeps
// them, so that no temporary is made after the sweep.
bool begin_temp_creation();
void end_temp_creation();
// What the second interrupt does first: no temporary is begun from now on, and those being made exist.
void stop_temp_creation();

}  // namespace corvane::platform
