// Removal of the temporary files that a killed run of this program left in an output folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace corvane {

// The marker in the names of the temporary files of an atomic write: "<name>.corvane-tmp-<pid>-<n>".
inline constexpr std::string_view kTempFileMarker = ".corvane-tmp-";

// The id of the process that wrote a temporary file of that name pattern; nullopt for any other name.
std::optional<long long> temp_file_writer(std::string_view file_name);

// Removes the regular files directly in `dir` whose names follow the temporary pattern and whose writing
// process no longer runs; nothing else is touched. Housekeeping: failures are ignored. Returns how many
// files went.
int remove_stale_temp_files(const std::filesystem::path& dir);

}  // namespace corvane
