// Listing the drawings of a folder, creating the output folder and the same-file test of the batch runs.
#include "dcs_corvane/run/svg_listing.h"

#include <fmt/format.h>

#include <system_error>
#include <unordered_set>
#include <utility>

#include "common/error.h"
#include "common/files.h"
#include "common/platform/files.h"
#include "common/text.h"

namespace corvane {

std::vector<std::string> list_svg_entries(const std::filesystem::path& dir) {
  std::vector<std::string> kept;
  for (std::string& name : list_directory(dir)) {
    // The lower-cased copy serves the test alone; the entry keeps its own spelling, so "A1.SVG" is
    // listed as "A1.SVG" and can still be opened where case matters.
    if (to_lower_unicode(name).ends_with(".svg")) kept.push_back(std::move(name));
  }
  return kept;
}

namespace {

// A file name (or path) as the file system tells names apart.
std::string file_name_key(const std::string& name) {
  // The key is for comparing only: where case is ignored it may differ from the name on disk.
  if constexpr (platform::kFileNamesIgnoreCase) return to_lower_unicode(name);
  return name;
}

constexpr size_t kSetAsideNamesShown = 10;

}  // namespace

std::vector<std::string> leave_out_unwritten(std::vector<std::string>& listed,
                                             const std::vector<std::string>& written) {
  std::unordered_set<std::string> keys;
  for (const std::string& name : written) keys.insert(file_name_key(name));
  std::vector<std::string> kept;
  std::vector<std::string> left_out;
  // Each name moves into exactly one of the two lists, after its key has been looked up. An empty
  // `written` therefore leaves everything out.
  for (std::string& name : listed) {
    (keys.count(file_name_key(name)) != 0 ? kept : left_out).push_back(std::move(name));
  }
  // The strings in `listed` have been moved from by now, so the vector has to be replaced as a
  // whole.
  listed = std::move(kept);
  return left_out;
}

std::string set_aside_line(const std::vector<std::string>& names) {
  std::string shown;
  for (size_t i = 0; i < names.size() && i < kSetAsideNamesShown; ++i) {
    if (i > 0) shown += "、";
    shown += names[i];
  }
  // With 12 names, ten are joined and this suffix follows, while the count in the line below stays
  // 12.
  if (names.size() > kSetAsideNamesShown) shown += fmt::format(" 等（仅列出前 {} 张）", kSetAsideNamesShown);
  return fmt::format("[警告] 有 {} 张中间图纸不是步骤 1 本次生成的，步骤 2 不处理: {}", names.size(), shown);
}

void create_output_directory(const std::filesystem::path& dir) {
  if (dir.empty()) throw CorvaneError("无法创建输出目录: 目录为空");
  // An empty cause means success.
  if (const std::string cause = create_folders(dir); !cause.empty()) {
    throw CorvaneError(fmt::format("无法创建输出目录 {}: {}", path_to_utf8(dir), cause));
  }
}

bool same_existing_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // The error code overload reports a failed query through `ec` instead of throwing; an output
  // file not yet written thus counts as different from its input.
  const bool same =
      std::filesystem::equivalent(platform::extended_length_path(a), platform::extended_length_path(b), ec);
  return !ec && same;
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::filesystem::path first = absolute_folder(a);
  const std::filesystem::path second = absolute_folder(b);
  if (same_existing_file(first, second)) return true;
  // Reached also when the file system could not compare the two, for instance because neither
  // folder exists; then the spelling of the absolute paths decides.
  return file_name_key(path_to_utf8(first)) == file_name_key(path_to_utf8(second));
}

}  // namespace corvane
