// File helpers: UTF-8 paths, whole-file reads, atomic writes and directory listings.
#include "common/files.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "common/error.h"
#include "common/platform/files.h"
#include "common/platform/interrupt.h"
#include "common/stale_temp_files.h"

namespace corvane {
namespace fs = std::filesystem;

fs::path path_from_utf8(std::string_view utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string path_to_utf8(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

namespace {

// The text of a C library errno value as the platform gives it.
std::string errno_text(int value, const fs::path& path) {
  return platform::error_text(std::error_code(value, std::generic_category()), path);
}

}  // namespace

std::string read_file_bytes(const fs::path& path) {
  std::error_code ec;
  const fs::path system_path = platform::extended_length_path(path);
  if (fs::is_directory(system_path, ec)) {
    throw CorvaneError("无法读取文件 " + path_to_utf8(path) + ": 这是一个目录");
  }
  std::string cause;
  std::FILE* file = platform::open_file(path, "rb", cause);
  if (!file) throw CorvaneError("无法读取文件 " + path_to_utf8(path) + ": " + cause);
  std::string data;
  // Sized once from the file's length, so a large drawing is not copied on every doubling.
  const std::uintmax_t expected = fs::file_size(system_path, ec);
  if (!ec) data.reserve(static_cast<size_t>(expected));
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  const int saved_errno = errno;
  std::fclose(file);
  if (failed) throw CorvaneError("无法读取文件 " + path_to_utf8(path) + ": " + errno_text(saved_errno, path));
  return data;
}

std::FILE* create_temporary_file(const fs::path& target, fs::path& temp, std::string& cause) {
  // Taken names are given up for others; a folder where every name is taken is a folder being attacked.
  constexpr int kAttempts = 16;
  constexpr size_t kNameMax = 255;
  const std::string name = path_to_utf8(target.filename());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // The temp name must itself fit in one directory entry: a target name near the limit would
    // otherwise fail although the target itself can be written. Cut on a UTF-8 character boundary.
    std::string temp_name = temp_file_name(name, unforeseeable_temp_number());
    if (temp_name.size() > kNameMax) {
      const size_t suffix = temp_name.size() - name.size();
      size_t keep = kNameMax - suffix;
      while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
      temp_name = temp_name.substr(0, keep) + temp_name.substr(name.size());
    }
    temp = target.parent_path() / path_from_utf8(temp_name);
    bool name_taken = false;
    if (std::FILE* file = platform::open_new_file(temp, cause, name_taken)) return file;
    if (!name_taken) return nullptr;
  }
  return nullptr;
}

void write_file_atomic(const fs::path& path, std::string_view data, Durability durability) {
  const fs::path target = path.has_parent_path() ? path : fs::path(".") / path;
  if (std::string cause = create_folders(target.parent_path()); !cause.empty()) {
    throw CorvaneError("无法创建输出目录 " + path_to_utf8(target.parent_path()) + ": " + cause);
  }
  fs::path temp;
  std::string failure;
  // A second interrupt sweeps the temporaries and ends the process: none is made after its sweep.
  if (!platform::begin_temp_creation()) {
    throw CorvaneError("无法写入文件 " + path_to_utf8(target) + ": 运行被再次中断");
  }
  std::FILE* file = create_temporary_file(target, temp, failure);
  platform::end_temp_creation();
  if (!file) throw CorvaneError("无法写入文件 " + path_to_utf8(target) + ": " + failure);
  // Where asked, the data reach the disk before the rename, so that after a power loss the target is
  // never a name without its data.
  if (std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
    failure = errno_text(errno, target);
  } else if (durability == Durability::kOnDisk) {
    failure = platform::flush_to_disk(file);
  }
  if (std::fclose(file) != 0 && failure.empty()) failure = errno_text(errno, target);
  if (!failure.empty()) {
    std::error_code ignored;
    fs::remove(platform::extended_length_path(temp), ignored);
    throw CorvaneError("无法写入文件 " + path_to_utf8(target) + ": " + failure);
  }
  if (failure = platform::replace_file(temp, target); !failure.empty()) {
    std::error_code ignored;
    fs::remove(platform::extended_length_path(temp), ignored);
    throw CorvaneError("无法写入文件 " + path_to_utf8(target) + ": " + failure);
  }
  if (durability == Durability::kOnDisk) platform::sync_folder(target.parent_path());
}

void write_text_file_atomic(const fs::path& path, std::string text, Durability durability) {
  write_file_atomic(path, platform::with_platform_line_ends(std::move(text)), durability);
}

std::vector<std::string> list_directory(const fs::path& dir) {
  std::vector<platform::FolderEntry> entries;
  if (std::string cause = platform::list_folder(dir, entries); !cause.empty()) {
    throw CorvaneError("无法读取目录 " + path_to_utf8(dir) + ": " + cause);
  }
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (platform::FolderEntry& entry : entries) names.push_back(std::move(entry.name));
  return names;
}

fs::path absolute_folder(const fs::path& dir) {
  std::error_code ec;
  fs::path normal = fs::absolute(dir, ec).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

bool path_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(platform::extended_length_path(path), ec);
}

std::string create_folders(const fs::path& dir) {
  const fs::path system_dir = platform::extended_length_path(dir);
  std::error_code ec;
  if (fs::is_directory(system_dir, ec)) return "";
  fs::create_directories(system_dir, ec);
  // create_directories reports success when a file stands at the path on some libraries.
  std::error_code check;
  if (fs::is_directory(system_dir, check)) return "";
  return ec ? platform::error_text(ec, dir) : "该路径已被文件占用";
}

bool remove_tree(const fs::path& path) {
  struct Pending {
    fs::path path;
    bool is_folder;  // a real folder, not a link to one: its entries go first
    bool listed = false;
  };
  std::error_code ec;
  const fs::file_status root = fs::symlink_status(platform::extended_length_path(path), ec);
  if (!fs::exists(root)) return true;
  // Depth first with an explicit stack; a folder is removed once everything below it has gone. Links
  // (junctions included, which the listing marks) are removed themselves, never entered.
  std::vector<Pending> pending{{path, fs::is_directory(root) && !fs::is_symlink(root)}};
  while (!pending.empty()) {
    Pending& current = pending.back();
    if (!current.is_folder || current.listed) {
      fs::remove(platform::extended_length_path(current.path), ec);
      pending.pop_back();
      continue;
    }
    current.listed = true;
    const fs::path folder = current.path;
    std::vector<platform::FolderEntry> entries;
    platform::list_folder(folder, entries);
    for (const platform::FolderEntry& entry : entries) {
      pending.push_back({folder / path_from_utf8(entry.name), entry.is_folder && !entry.is_link});
    }
  }
  return !fs::exists(fs::symlink_status(platform::extended_length_path(path), ec));
}

}  // namespace corvane
