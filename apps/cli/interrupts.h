// Ctrl+C and the termination signals in the command-line tool: the run in hand stops at its next drawing.
#pragma once

#include <cstdio>
#include <filesystem>

namespace corvane::cli {

// Installs the interrupt handlers: the first interrupt stops the run after the drawings in hand; a
// second one ends the tool at once with status 2, after removing its temporaries from the noted folders.
void handle_interrupts();

// Notes an output folder of the run, swept of this process's temporaries if a second interrupt comes.
void note_output_folder(const std::filesystem::path& dir);

// When an interrupt arrived: prints the one line that says so on `err` and returns the stopped status;
// otherwise returns `status` unchanged.
int interrupted_status(int status, std::FILE* err = stderr);

}  // namespace corvane::cli
