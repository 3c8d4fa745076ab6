// Whether a file name read from a file (a run report, a table) names a file inside the folder it is joined
// to.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Whether the UTF-8 `name` is a plain file name on Windows and on Linux alike (reports travel between
// them): not empty, not "." or "..", no "/" or "\" (so no absolute, UNC or "\\?\" device path), no ":" (no
// drive "C:" or "C:x", no alternate data stream), no control character, valid UTF-8, no "." or blank at its
// end (Windows drops those: ".. " would be "..") and no Windows device name (CON, NUL, COM1.svg, ...).
// Joined to a folder, such a name is a file of that folder and nothing else.
bool is_plain_file_name(std::string_view name);

// The name as a message shows it: control characters and bytes that are not UTF-8 written as \uXXXX and
// \xNN, so that a hostile name cannot break the line it is shown on.
std::string shown_file_name(std::string_view name);

}  // namespace corvane
