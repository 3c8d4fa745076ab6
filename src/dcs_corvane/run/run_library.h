// The SAMA library of a step-2 run: checked before the run writes anything, and what the run says of it.
#pragma once

#include <cstddef>
#include <string>

#include "dcs_corvane/run/run_view.h"

namespace corvane {

// The line of a library folder that does not exist or cannot be listed ({dir} as the settings give it).
std::string unusable_library_line(const std::string& sama_dir);

// Whether the library folder can be indexed; when not, logs why in the step-2 log and sets the status
// (the caller ends the run early, before anything is written).
bool library_usable(RunView& view, const std::string& sama_dir);

// The warning of a library folder that holds no library file.
std::string empty_library_line(const std::string& sama_dir);

// The closing line that counts the library files that could not be read.
std::string library_read_failures_line(size_t count);

}  // namespace corvane
