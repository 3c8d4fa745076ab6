// Listing the drawings of a folder, creating the output folder and the same-file test of the batch runs.
#include "dcs_corvane/run/svg_listing.h"

#include <fmt/format.h>

#include <system_error>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"

namespace corvane {

std::vector<std::string> list_svg_entries(const std::filesystem::path& dir) {
  std::vector<std::string> kept;
  for (std::string& name : list_directory(dir)) {
    if (to_lower_unicode(name).ends_with(".svg")) kept.push_back(std::move(name));
  }
  return kept;
}

void create_output_directory(const std::filesystem::path& dir) {
  if (dir.empty()) throw CorvaneError("无法创建输出目录: 目录为空");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw CorvaneError(fmt::format("无法创建输出目录 {}: {}", path_to_utf8(dir), ec.message()));
  // create_directories reports success when a file stands at the path on some libraries.
  if (!std::filesystem::is_directory(dir, ec)) {
    throw CorvaneError(fmt::format("无法创建输出目录 {}: 该路径已被文件占用", path_to_utf8(dir)));
  }
}

bool same_existing_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace corvane
