// The files and folders that live beside a step's output folder.
#include "dcs_corvane/report/output_siblings.h"

#include <string>

#include "common/files.h"
#include "common/text.h"

namespace corvane::report {
namespace {

namespace fs = std::filesystem;

// The folder `dir` names, with a last part that is its own name: "…/2/", "…/2/." and "…/x/../2" give "…/2";
// a relative ".", ".." or "" is made absolute first.
fs::path named_folder(const fs::path& dir_in) {
  const fs::path given = dir_in.empty() ? fs::path(".") : dir_in;
  // "…/2/" names the same folder as "…/2": drop a trailing separator before taking the name.
  fs::path dir = given.lexically_normal();
  if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path();
  if (dir.filename() == "." || dir.filename() == ".." || dir.empty()) {
    dir = fs::absolute(given).lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();
  }
  return dir;
}

// `name` + "-overrides.csv" in `parent`, with one "-report" at the end of `name` dropped.
fs::path overrides_file_after(const fs::path& parent, std::string name) {
  constexpr std::string_view kReport = "-report";
  if (name.size() > kReport.size() && name.ends_with(kReport)) name.resize(name.size() - kReport.size());
  return parent / path_from_utf8(name + "-overrides.csv");
}

}  // namespace

fs::path output_sibling(const fs::path& output_dir, std::string_view suffix) {
  const fs::path dir = named_folder(output_dir);
  return dir.parent_path() / path_from_utf8(path_to_utf8(dir.filename()) + std::string(suffix));
}

fs::path default_report_dir(const fs::path& output_dir) { return output_sibling(output_dir, "-report"); }

fs::path default_overrides_file(const fs::path& output_dir) {
  return output_sibling(output_dir, "-overrides.csv");
}

fs::path overrides_file_beside_report(const fs::path& report_file) {
  // The report folder's own report.json (in any case: Windows finds it so) stands for the folder.
  if (to_lower_ascii(path_to_utf8(report_file.filename())) == "report.json") {
    const fs::path dir = named_folder(report_file.parent_path());
    return overrides_file_after(dir.parent_path(), path_to_utf8(dir.filename()));
  }
  const fs::path file = report_file.lexically_normal();
  return overrides_file_after(file.parent_path(), path_to_utf8(file.stem()));
}

}  // namespace corvane::report
