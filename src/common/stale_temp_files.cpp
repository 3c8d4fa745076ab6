// Sweeps an output folder for the temporary files of writes that were cut off by a killed process, and
// a report's place for its temporary sibling folders.
#include "common/stale_temp_files.h"

#include <fmt/format.h>

#include <atomic>
#include <charconv>
#include <random>
#include <system_error>
#include <vector>

#include "common/files.h"
#include "common/platform/files.h"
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

// "<pid>-<n>": the writer's id; nullopt for any other text.
std::optional<long long> writer_of_ids(std::string_view ids) {
  const size_t dash = ids.find('-');
  if (dash == std::string_view::npos || !parse_decimal_id(ids.substr(dash + 1))) return std::nullopt;
  const std::optional<long long> pid = parse_decimal_id(ids.substr(0, dash));
  if (!pid || *pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

std::string temp_file_name(std::string_view name, unsigned long long n) {
  return fmt::format("{}{}{}-{}", name, kTempFileMarker, platform::process_id(), n);
}

unsigned long long unforeseeable_temp_number() {
  static std::atomic<unsigned> counter{0};
  // The system's random source (one device per call: it is not safe to share between threads, and a
  // thread_local one is not safe on MinGW-w64); 31 bits keep the number within a signed 64-bit value.
  std::random_device device;
  const unsigned long long random = device() & 0x7FFFFFFFu;
  return (random << 32) | counter.fetch_add(1, std::memory_order_relaxed);
}

std::optional<long long> temp_file_writer(std::string_view file_name) {
  const size_t marker = file_name.rfind(kTempFileMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  return writer_of_ids(file_name.substr(marker + kTempFileMarker.size()));
}

int remove_stale_temp_files(const std::filesystem::path& dir) {
  int removed = 0;
  std::vector<platform::FolderEntry> entries;
  platform::list_folder(dir, entries);
  for (const platform::FolderEntry& entry : entries) {
    const std::optional<long long> writer = temp_file_writer(entry.name);
    if (!writer || platform::process_is_running(*writer)) continue;
    // A symbolic link or a folder of that name is not ours to remove.
    if (entry.is_folder || entry.is_link) continue;
    const std::filesystem::path path = platform::extended_length_path(dir / path_from_utf8(entry.name));
    std::error_code status_ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, status_ec))) continue;
    std::error_code remove_ec;
    if (std::filesystem::remove(path, remove_ec)) ++removed;
  }
  return removed;
}

std::string temp_folder_name(std::string_view base, std::string_view role, unsigned long long n) {
  return fmt::format(".{}.{}-{}-{}", base, role, platform::process_id(), n);
}

std::optional<long long> temp_folder_writer(std::string_view folder_name, std::string_view base) {
  if (folder_name.size() < base.size() + 2 || folder_name[0] != '.' ||
      folder_name.substr(1, base.size()) != base || folder_name[base.size() + 1] != '.') {
    return std::nullopt;
  }
  const std::string_view rest = folder_name.substr(base.size() + 2);
  for (std::string_view role : {"new-", "old-"}) {
    if (rest.starts_with(role)) return writer_of_ids(rest.substr(role.size()));
  }
  return std::nullopt;
}

int remove_stale_temp_folders(const std::filesystem::path& folder) {
  const std::string base = path_to_utf8(folder.filename());
  int removed = 0;
  std::vector<platform::FolderEntry> entries;
  platform::list_folder(folder.parent_path(), entries);
  for (const platform::FolderEntry& entry : entries) {
    const std::optional<long long> writer = temp_folder_writer(entry.name, base);
    if (!writer || platform::process_is_running(*writer) || !entry.is_folder || entry.is_link) continue;
    if (remove_tree(folder.parent_path() / path_from_utf8(entry.name))) ++removed;
  }
  return removed;
}

}  // namespace corvane
