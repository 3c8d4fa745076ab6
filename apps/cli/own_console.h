// The tool started by a double-click in Explorer, in a console of its own that closes with it.
#pragma once

#include <string>

namespace corvane::cli {

// The Chinese text shown instead of a usage error when the tool starts without arguments in its own
// console: that it is a command-line tool, how to start it from cmd or PowerShell, where the window is.
std::string double_click_help();

// In a console of its own the tool waits for a key before it closes, so its last words can be read.
void wait_before_closing_own_console();

}  // namespace corvane::cli
