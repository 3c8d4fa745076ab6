// Exchanging two folders in one step, where the file system can.
#pragma once

#include <filesystem>

namespace corvane::platform {

// Gives `a` the place (and name) of `b` and `b` that of `a` in one step, so that a reader finds
// one folder or the other under each name, never none. Returns false, with nothing changed, where
// the system or file system cannot (Windows has no such call): the caller then moves them one by one.
bool exchange_folders(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace corvane::platform
