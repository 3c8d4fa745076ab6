// File helpers: UTF-8 paths, whole-file reads, atomic writes and directory listings.
#include "common/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/error.h"
#include "common/platform/files.h"
#include "common/platform/process.h"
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

std::string read_file_bytes(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    throw CorvaneError("无法读取文件 " + path_to_utf8(path) + ": 这是一个目录");
  }
  std::FILE* file = platform::open_file(path, "rb");
  if (!file) {
    throw CorvaneError("无法读取文件 " + path_to_utf8(path) + ": " + std::strerror(errno));
  }
  std::string data;
  // Sized once from the file's length, so a large drawing is not copied on every doubling.
  const std::uintmax_t expected = fs::file_size(path, ec);
  if (!ec) data.reserve(static_cast<size_t>(expected));
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  const int saved_errno = errno;
  std::fclose(file);
  if (failed) throw CorvaneError("无法读取文件 " + path_to_utf8(path) + ": " + std::strerror(saved_errno));
  return data;
}

void write_file_atomic(const fs::path& path, std::string_view data, Durability durability) {
  static std::atomic<unsigned> counter{0};
  const fs::path target = path.has_parent_path() ? path : fs::path(".") / path;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec && !fs::is_directory(target.parent_path())) {
    throw CorvaneError("无法创建输出目录 " + path_to_utf8(target.parent_path()) + ": " + ec.message());
  }
  // The temp name must itself fit in one directory entry: a target name near the limit would
  // otherwise fail although the target itself can be written. Cut on a UTF-8 character boundary.
  const std::string suffix =
      std::string(kTempFileMarker) + std::to_string(platform::process_id()) + "-" + std::to_string(counter++);
  std::string stem = path_to_utf8(target.filename());
  constexpr size_t kNameMax = 255;
  if (stem.size() + suffix.size() > kNameMax) {
    size_t keep = kNameMax - suffix.size();
    while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
    stem.resize(keep);
  }
  const fs::path temp = target.parent_path() / path_from_utf8(stem + suffix);
  std::FILE* file = platform::open_file(temp, "wb");
  if (!file) throw CorvaneError("无法写入文件 " + path_to_utf8(target) + ": " + std::strerror(errno));
  // Where asked, the data reach the disk before the rename, so that after a power loss the target is
  // never a name without its data.
  std::string failure;
  if (std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
    failure = std::strerror(errno);
  } else if (durability == Durability::kOnDisk) {
    failure = platform::flush_to_disk(file);
  }
  if (std::fclose(file) != 0 && failure.empty()) failure = std::strerror(errno);
  if (!failure.empty()) {
    fs::remove(temp, ec);
    throw CorvaneError("无法写入文件 " + path_to_utf8(target) + ": " + failure);
  }
  if (failure = platform::replace_file(temp, target); !failure.empty()) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw CorvaneError("无法写入文件 " + path_to_utf8(target) + ": " + failure);
  }
  if (durability == Durability::kOnDisk) platform::sync_folder(target.parent_path());
}

void write_text_file_atomic(const fs::path& path, std::string text, Durability durability) {
  write_file_atomic(path, platform::with_platform_line_ends(std::move(text)), durability);
}

std::vector<std::string> list_directory(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    names.push_back(path_to_utf8(entry.path().filename()));
  }
  return names;
}

bool path_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace corvane
