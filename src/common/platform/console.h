// Preparing the console for UTF-8 text and colours.
#pragma once

#include <cstdio>

namespace corvane::platform {

// Makes the console take UTF-8 (Windows: the console output code page). Call once at start.
void prepare_console_for_utf8();

// Whether the stream is a terminal or console (not a file or pipe).
bool is_terminal(std::FILE* stream);

// Whether ANSI colour sequences written to the stream show as colours: a terminal, and on Windows a
// console that accepts virtual-terminal processing (switched on here).
bool enable_colours(std::FILE* stream);

}  // namespace corvane::platform
