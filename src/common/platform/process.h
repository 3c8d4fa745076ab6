// What the program knows about its own process: its executable, its id, its command line, a trace.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::platform {

// Full path of the running executable; empty when the system does not say.
std::filesystem::path executable_path();

// The id of this process (part of temporary file names).
unsigned long process_id();

// Whether a process of id `pid` exists now (someone else's included); false for ids no process can have.
bool process_is_running(long long pid);

// The command-line arguments as UTF-8 (on Windows read again from the UTF-16 command line, since
// `argv` there is in the ANSI code page and loses Chinese names).
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Runs `cleanup(data)` when the calling thread ends. A thread_local object with a destructor is not
// safe for this on MinGW-w64: its storage can be freed before its destructor runs.
void at_thread_exit(void (*cleanup)(void*), void* data);

// The calling thread's stack, one frame a line, as far as the platform can name it.
std::string stack_trace();

}  // namespace corvane::platform
