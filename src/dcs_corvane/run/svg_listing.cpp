// Listing the drawings of a folder, creating the output folder and the same-file test of the batch runs.
#include "dcs_corvane/run/svg_listing.h"

#include <fmt/format.h>

#include <system_error>

#include "common/error.h"
#include "common/files.h"
#include "common/platform/files.h"
#include "common/text.h"

namespace corvane {

// Names are matched on a lower-cased copy, so "A.SVG" is kept under its own spelling, and matches
// keep the order in which list_directory gave them. Creating the output folder turns a returned
// cause text into a CorvaneError, while the same-file test reports a failure only as false.
std::vector<std::string> list_svg_entries(const std::filesystem::path& dir) {
  std::vector<std::string> kept;
  for (std::string& name : list_directory(dir)) {
    if (to_lower_unicode(name).ends_with(".svg")) kept.push_back(std::move(name));
  }
  return kept;
}

void create_output_directory(const std::filesystem::path& dir) {
  if (dir.empty()) throw CorvaneError("无法创建输出目录: 目录为空");
  if (const std::string cause = create_folders(dir); !cause.empty()) {
    throw CorvaneError(fmt::format("无法创建输出目录 {}: {}", path_to_utf8(dir), cause));
  }
}

bool same_existing_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  const bool same =
      std::filesystem::equivalent(platform::extended_length_path(a), platform::extended_length_path(b), ec);
  // A comparison that fails, for instance because neither path exists yet, counts as different
  // files instead of throwing.
  return !ec && same;
}

}  // namespace corvane
