// The number of conversion threads of both steps, from the CORVANE_WORKERS environment variable; read here
// for both the command-line tool and the window.
#pragma once

namespace corvane {

// CORVANE_WORKERS as a positive whole number, or 0 (one thread per core) when unset or not valid.
int workers_from_environment();

}  // namespace corvane
