// File helpers: UTF-8 paths, whole-file reads, atomic writes and ordered directory walks.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A path from UTF-8 text, and back (Chinese names work on every platform).
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// Whole file as bytes; throws CorvaneError naming the file and the cause.
std::string read_file_bytes(const std::filesystem::path& path);

// How far a replaced file is protected.
enum class Durability {
  // The old or the complete new file after a crash of the program; after a power loss it may be
  // either, or empty. For the outputs of a run, which the next run writes again: syncing each of
  // thousands of drawings costs about a sixth of a run.
  kWholeFile,
  // Also on the disk when the call returns (data synced before the rename, the folder after it): for
  // the program's own files and the engineers' work, which nothing writes again.
  kOnDisk,
};

// Creates a new file for writing at a temporary name beside `target` (temp_file_name with an unforeseeable
// number, the name cut where it would pass the system's limit) where nothing was at that name, so that no
// link planted in advance can take the data elsewhere; a name in use is given up for another, a bounded
// number of times. Returns the open file and its path in `temp`; null with the cause on failure.
std::FILE* create_temporary_file(const std::filesystem::path& target, std::filesystem::path& temp,
                                 std::string& cause);

// Writes `data` to a temporary file beside `path` (create_temporary_file) and renames it over `path`, so
// the target is either the old file or the complete new one; a link at `path` is replaced by the file,
// never written through. Creates missing parent folders. Throws CorvaneError.
void write_file_atomic(const std::filesystem::path& path, std::string_view data,
                       Durability durability = Durability::kOnDisk);

// Writes text as a text file: write_file_atomic with every line feed as the platform's line end
// (carriage return and line feed on Windows).
void write_text_file_atomic(const std::filesystem::path& path, std::string text,
                            Durability durability = Durability::kOnDisk);

// Names of the entries of one folder, in the order the file system lists them. Throws CorvaneError
// naming the folder and the cause.
std::vector<std::string> list_directory(const std::filesystem::path& dir);

// The folder as a full path without "." or ".." and without a trailing separator (which the Windows C
// library will not look up), so that two spellings of one folder compare equal; links are not resolved.
std::filesystem::path absolute_folder(const std::filesystem::path& dir);

// Whether something exists at the path (errors count as "no").
bool path_exists(const std::filesystem::path& path);

// Creates `dir` with its missing parents, at any path length; an existing folder is fine. Returns ""
// on success, else the cause in the user's language.
std::string create_folders(const std::filesystem::path& dir);

// Removes a file, or a folder with everything below it (links are removed, never followed), at any
// path length. Housekeeping: what cannot be removed stays. Returns whether nothing is left at `path`.
bool remove_tree(const std::filesystem::path& path);

}  // namespace corvane
