// The file operations whose form differs between Windows and POSIX systems: opening by a wide path,
// replacing a file in one step, the case rule of file names and the line end of text files.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::platform {

#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr bool kFileNamesIgnoreCase = true;
#else
inline constexpr std::string_view kLineEnd = "\n";
inline constexpr bool kFileNamesIgnoreCase = false;
#endif

// Opens a file with a C stdio mode ("rb", "wb"); the path goes to the system as it is (UTF-16 on
// Windows, never through the ANSI code page). Null with errno set on failure.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Puts `source` in the place of `target` in one step, replacing an existing target, with the data on
// disk when it returns (Windows: MoveFileExW with replace-existing and write-through). Returns "" on
// success, else the cause in the user's language; `source` is left in place on failure.
std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target);

// The text with every line feed written as the platform's line end (what a text-mode write does).
std::string with_platform_line_ends(std::string text);

}  // namespace corvane::platform
