// The files and folders that live beside a step's output folder.
#include "dcs_corvane/report/output_siblings.h"

#include <string>

#include "common/files.h"

namespace corvane::report {

std::filesystem::path output_sibling(const std::filesystem::path& output_dir, std::string_view suffix) {
  // "…/2/" names the same folder as "…/2": drop a trailing separator before taking the name.
  std::filesystem::path dir = output_dir.lexically_normal();
  if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path();
  if (dir.filename() == "." || dir.filename() == ".." || dir.empty()) {
    dir = std::filesystem::absolute(output_dir).lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();
  }
  return dir.parent_path() / path_from_utf8(path_to_utf8(dir.filename()) + std::string(suffix));
}

std::filesystem::path default_report_dir(const std::filesystem::path& output_dir) {
  return output_sibling(output_dir, "-report");
}

std::filesystem::path default_overrides_file(const std::filesystem::path& output_dir) {
  return output_sibling(output_dir, "-overrides.csv");
}

}  // namespace corvane::report
