// What the single-drawing commands say of the SAMA library: a folder they cannot use, files they could not
// read.
#pragma once

#include <string>

#include "software2_point_injector/dcs_point_injector.h"

namespace corvane::cli {

// Whether the library folder can be indexed; when not, says so on standard error as a batch run logs it.
bool library_usable_for_command(const std::string& sama_dir);

// Says on standard error how many library files the injector could not read, and which; the exit status
// is then kExitFailedFiles, else `status`.
int with_library_read_failures(const DcsPointInjector& injector, int status);

}  // namespace corvane::cli
