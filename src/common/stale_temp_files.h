// Removal of the temporary files that a killed run of this program left in an output folder, and of the
// temporary sibling folders of a report folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The marker in the names of the temporary files of an atomic write: "<name>.corvane-tmp-<pid>-<n>".
inline constexpr std::string_view kTempFileMarker = ".corvane-tmp-";

// The name of a temporary file (or folder) of this process for `name`: "<name>.corvane-tmp-<pid>-<n>".
std::string temp_file_name(std::string_view name, unsigned long long n);

// An `n` for a temporary name that no other program can foresee: random bits above a count of this
// process's names, so that a link planted in advance at a name of the pattern meets one only by chance.
// Decimal, below 2^63.
unsigned long long unforeseeable_temp_number();

// The id of the process that wrote a temporary file of that name pattern; nullopt for any other name.
std::optional<long long> temp_file_writer(std::string_view file_name);

// Removes the regular files directly in `dir` whose names follow the temporary pattern and whose writing
// process no longer runs; nothing else is touched. Housekeeping: failures are ignored. Returns how many
// files went.
int remove_stale_temp_files(const std::filesystem::path& dir);

// The name of a temporary sibling folder of the folder `base` that this process makes (`role` "new" for
// one being built, "old" for one put aside): ".<base>.<role>-<pid>-<n>".
std::string temp_folder_name(std::string_view base, std::string_view role, unsigned long long n);

// The id of the process that made a temporary sibling folder of `base` of that name; nullopt for any
// other name.
std::optional<long long> temp_folder_writer(std::string_view folder_name, std::string_view base);

// Removes, with everything in them, the temporary sibling folders of `folder` whose making process no
// longer runs; nothing else is touched. Housekeeping: failures are ignored. Returns how many went.
int remove_stale_temp_folders(const std::filesystem::path& folder);

}  // namespace corvane
