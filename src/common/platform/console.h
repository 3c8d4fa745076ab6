// Preparing the console for UTF-8 text and colours.
#pragma once

#include <cstdio>

namespace corvane::platform {

// Makes the console take UTF-8 (Windows: its input and output code pages), remembering what it had.
// Call once at start.
void prepare_console_for_utf8();

// Gives the console back the code pages it had before prepare_console_for_utf8(); the console belongs
// to the shell that started the program too. Safe to call more than once.
void restore_console();

// Whether the program has a console of its own that closes with it (Windows: started from Explorer by a
// double-click); false where it shares the console of a shell, and always on POSIX systems.
bool console_is_own();

// Shows `prompt` and waits for one key press on the console.
void wait_for_key(const char* prompt);

// Whether the stream is a terminal or console (not a file or pipe).
bool is_terminal(std::FILE* stream);

// Whether ANSI colour sequences written to the stream show as colours: a terminal, and on Windows a
// console that accepts virtual-terminal processing (switched on here).
bool enable_colours(std::FILE* stream);

}  // namespace corvane::platform
