// The file operations whose form differs between Windows and POSIX systems: opening by a wide path,
// putting data on the disk, replacing a file in one step, the case rule of file names and the line end
// of text files.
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

// Writes what the stream buffers and has the system put the file's data on the disk (fsync;
// FlushFileBuffers on Windows), so that a file renamed into place afterwards is never found empty or
// cut after a power loss. The stream stays open. Returns "" on success, else the cause.
std::string flush_to_disk(std::FILE* file);

// Puts `source` in the place of `target` in one step, replacing an existing target (POSIX: rename;
// Windows: MoveFileExW with replace-existing and write-through). Readers see the old or the new file,
// never a mix. Returns "" on success, else the cause in the user's language; `source` is left in place
// on failure. The new name reaches the disk with sync_folder of the target's folder (POSIX).
std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target);

// Puts the names in a folder (entries added, removed or renamed) on the disk where the system can
// sync a folder (Windows documents no such call; replace_file is write-through there). A folder that
// cannot be opened is left to the system: the names are in place, only when they reach the disk is not sure.
void sync_folder(const std::filesystem::path& dir);

// The text with every line feed written as the platform's line end (what a text-mode write does).
std::string with_platform_line_ends(std::string text);

}  // namespace corvane::platform
