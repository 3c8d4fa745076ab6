// The library's file-name rules: the SAMA sheet file grammar and the keys files are indexed under.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Domain, drop and sheet numbers spelled by a SAMA sheet file name.
struct SamaFileName {
  std::string domain;  // three digits, e.g. "021"
  int drop = 0;
  int sheet = 0;
};

// Reads a whole file name of the form SAMA + 3 + 3 + 4 digits + ".gbp" (either case), or nullopt.
std::optional<SamaFileName> parse_sama_file_name(std::string_view name);

// The keys of sama_gbp_map for one sheet file, in registration order; the last is `lower_name`.
std::vector<std::string> sama_sheet_keys(int drop, int sheet, std::string_view lower_name);

// The keys under which the files of one sheet are looked up when the sheet is parsed.
std::vector<std::string> sheet_lookup_keys(int drop, int sheet);

// Whether a lower-case file name ends with a library extension (.goc .cbp .sama .src .gow .gbp).
bool has_library_extension(std::string_view lower_name);

// A lower-case file name without its last extension; leading dots never start an extension.
std::string_view base_name(std::string_view lower_name);

// The keys of all_goc for one library file: base name, full name when different, then the sheet
// keys (and drop keys) that its path spells.
std::vector<std::string> library_file_keys(std::string_view full_path, std::string_view lower_name);

// The domain number after the first "SAMA" in a file name (either case), or "".
std::string sama_file_domain(std::string_view name);

// The last component of a path given as text.
std::string file_name_of(const std::string& path);

}  // namespace corvane
