// The crash log (and a memory dump beside it) for faults that end the program without an exception that
// the top-level handler could catch: an access violation, a stack overflow.
#pragma once

#include <filesystem>

namespace corvane {

// The memory dump beside a crash log: the log's name with ".dmp" in place of its extension.
std::filesystem::path crash_dump_path(const std::filesystem::path& log_path);

// From now on a fault that nothing handles replaces the crash log at `log_path` with its description and
// trace and writes a dump beside it where the platform makes one, before the system ends the program.
void install_fault_log(const std::filesystem::path& log_path);

}  // namespace corvane
