// Exchanging two folders in one step, where the file system can, and moving a folder that other
// programs may hold files of.
#pragma once

#include <filesystem>
#include <string>

namespace corvane::platform {

// Gives `a` the place (and name) of `b` and `b` that of `a` in one step, so that a reader finds
// one folder or the other under each name, never none. Returns false, with nothing changed, where
// the system or file system cannot (Windows has no such call): the caller then moves them one by one.
bool exchange_folders(const std::filesystem::path& a, const std::filesystem::path& b);

// Moves the folder `from` to the free name `to`, at any path length. Returns "" on success, else the
// cause in the user's language. On Windows a move refused because another program holds a file of the
// folder is tried again for about a second.
std::string move_folder(const std::filesystem::path& from, const std::filesystem::path& to);

// A file of `dir` (with `below`, of its sub-folders too) that another program holds open so that the
// folder cannot be moved or removed (Windows: opened without letting others delete it, as Excel opens a
// workbook), after waiting about a second for it to be let go; empty when there is none. Always empty on
// POSIX systems, where an open file never keeps its folder in place.
std::filesystem::path file_held_open_in(const std::filesystem::path& dir, bool below);

}  // namespace corvane::platform
