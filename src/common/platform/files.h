// The file operations whose form differs between Windows and POSIX systems: paths beyond 260 characters,
// the system's error texts, opening by a wide path, creating only what is new, listing a folder, putting data
// on the disk, replacing a file in one step, temporary and hidden files, the case rule of file names and the
// line end of text files.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane::platform {

#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr bool kFileNamesIgnoreCase = true;
#else
inline constexpr std::string_view kLineEnd = "\n";
inline constexpr bool kFileNamesIgnoreCase = false;
#endif

// The path in the form the system's file calls take at any length: on Windows a full path of
// kLongPathFrom characters or more becomes "\\?\C:\..." or "\\?\UNC\server\share\..." (relative and
// drive-relative paths resolved first); shorter paths, and every path elsewhere, come back as they are.
// Give it to the file call only: messages name the path the user knows.
std::filesystem::path extended_length_path(const std::filesystem::path& path);

// Why a file call on `path` failed, in the user's language: Windows's own text (FormatMessageW, the
// system's language) or "路径过长" where the path is too long for the system; elsewhere a Chinese text for
// the common errno values ("磁盘空间不足", "权限不足") and the C library's text with its number for the rest.
std::string error_text(const std::error_code& error, const std::filesystem::path& path);

// Opens a file with a C stdio mode ("rb", "wb"); the path goes to the system as it is (UTF-16 on
// Windows, never through the ANSI code page), at any length. Null with errno set on failure.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// open_file, with the cause of a failure as error_text gives it.
std::FILE* open_file(const std::filesystem::path& path, const char* mode, std::string& cause);

// Creates the new file `path` for writing ("wb") only where nothing is at that name, not even a symbolic link
// (one that points nowhere included), so that no link planted in advance can send the data elsewhere (POSIX:
// open with O_CREAT, O_EXCL and O_NOFOLLOW, the permissions fopen gives; Windows: CreateFileW with
// CREATE_NEW on the name itself). Null on failure, with the cause as error_text gives it; `name_taken` says
// whether the failure was that something is at the name already (another name may then do).
std::FILE* open_new_file(const std::filesystem::path& path, std::string& cause, bool& name_taken);

// Creates the new folder `path` only where nothing is at that name (mkdir; CreateDirectoryW): a folder or
// link already there is never taken for it. Returns "" on success, else the cause as error_text gives it;
// `name_taken` as for open_new_file.
std::string create_new_folder(const std::filesystem::path& path, bool& name_taken);

// Creates the new file `path` for writing and reading ("w+b") that the system removes when it is closed
// or the process ends in any way, killed included (Windows: delete-on-close; POSIX: the name is removed
// at once). Null on failure (an existing file included), with the cause in `cause`.
std::FILE* open_self_removing_file(const std::filesystem::path& path, std::string& cause);

// One entry of a folder listing.
struct FolderEntry {
  std::string name;        // UTF-8
  bool is_folder = false;  // a folder, or a link to one
  bool is_link = false;    // a symbolic link (a junction or other reparse point on Windows)
};

// The entries of `dir` in the order the system lists them ("." and ".." left out), at any path length.
// Returns "" on success, else the cause as error_text gives it.
std::string list_folder(const std::filesystem::path& dir, std::vector<FolderEntry>& entries);

// Hides a folder or file from the file browser (Windows: the hidden attribute) or shows it again;
// elsewhere a name beginning with "." hides it and this does nothing. Failures are ignored.
void set_hidden(const std::filesystem::path& path, bool hidden);

// Writes what the stream buffers and has the system put the file's data on the disk (fsync;
// FlushFileBuffers on Windows), so that a file renamed into place afterwards is never found empty or
// cut after a power loss. The stream stays open. Returns "" on success, else the cause.
std::string flush_to_disk(std::FILE* file);

// Puts `source` in the place of `target` in one step, replacing an existing target (POSIX: rename;
// Windows: MoveFileExW with replace-existing and write-through); a symbolic link at `target` is replaced
// itself, never written through. Readers see the old or the new file, never a mix. Returns "" on
// success, else the cause in the user's language; `source` is left in place on failure. The new name
// reaches the disk with sync_folder of the target's folder (POSIX). On Windows a target that another
// program holds open is tried again for about a second (virus scanners hold fresh files briefly); a
// read-only target is refused at once with its own text.
std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target);

// Puts the names in a folder (entries added, removed or renamed) on the disk where the system can
// sync a folder (Windows documents no such call; replace_file is write-through there). A folder that
// cannot be opened is left to the system: the names are in place, only when they reach the disk is not sure.
void sync_folder(const std::filesystem::path& dir);

// The text with every line feed written as the platform's line end (what a text-mode write does).
std::string with_platform_line_ends(std::string text);

}  // namespace corvane::platform
