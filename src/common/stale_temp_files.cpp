// Sweeps an output folder for the temporary files of writes that were cut off by a killed process.
#include "common/stale_temp_files.h"

#include <charconv>
#include <system_error>

#include "common/files.h"
#include "common/platform/process.h"

namespace corvane {
namespace {

// Digits only, as the writer puts them; a sign, a blank or an empty part means another name.
std::optional<long long> parse_decimal_id(std::string_view digits) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<long long> temp_file_writer(std::string_view file_name) {
  const size_t marker = file_name.rfind(kTempFileMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  const std::string_view ids = file_name.substr(marker + kTempFileMarker.size());
  const size_t dash = ids.find('-');
  if (dash == std::string_view::npos || !parse_decimal_id(ids.substr(dash + 1))) return std::nullopt;
  const std::optional<long long> pid = parse_decimal_id(ids.substr(0, dash));
  if (!pid || *pid <= 0) return std::nullopt;
  return pid;
}

int remove_stale_temp_files(const std::filesystem::path& dir) {
  int removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::optional<long long> writer = temp_file_writer(path_to_utf8(it->path().filename()));
    if (!writer || platform::process_is_running(*writer)) continue;
    // A symbolic link or a folder of that name is not ours to remove.
    std::error_code status_ec;
    if (!it->is_regular_file(status_ec) || it->is_symlink(status_ec)) continue;
    std::error_code remove_ec;
    if (std::filesystem::remove(it->path(), remove_ec)) ++removed;
  }
  return removed;
}

}  // namespace corvane
