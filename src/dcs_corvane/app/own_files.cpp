// Chooses the folders of the program's own files and of the demo plant by trying to write to them.
#include "dcs_corvane/app/own_files.h"

#include <cstdio>
#include <system_error>

#include "common/files.h"
#include "common/platform/files.h"
#include "common/platform/user_folders.h"
#include "common/stale_temp_files.h"
#include "dcs_corvane/app/settings.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A new folder of the temporary pattern beside `target` (so that a copy left by a killed process is
// recognisable), made where nothing was at that name: a folder or link planted there is never copied into.
// Empty, with the cause, when none could be made.
fs::path create_temporary_folder(const fs::path& target, std::string& cause) {
  constexpr int kAttempts = 16;
  const std::string name = path_to_utf8(target.filename());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const fs::path folder =
        target.parent_path() / path_from_utf8(temp_file_name(name, unforeseeable_temp_number()));
    bool name_taken = false;
    cause = platform::create_new_folder(folder, name_taken);
    if (cause.empty()) return folder;
    if (!name_taken) break;
  }
  return {};
}

// Copies the tree at `from` to `to` as files the user may change: a plain recursive copy would carry
// over the read-only permissions (or attribute) that made the copy necessary.
void copy_writable(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::create_directories(to, ec);
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = to / fs::relative(it->path(), from, ec);
    if (ec) return;
    if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
    } else if (!ec) {
      fs::copy_file(it->path(), target, ec);
      if (!ec) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
    }
  }
}

}  // namespace

bool folder_is_writable(const fs::path& dir) {
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return false;
  // A new file of the temporary pattern (recognisable when a killed process leaves it): a link planted
  // at a probe name is never written through.
  fs::path probe;
  std::string cause;
  std::FILE* file = create_temporary_file(dir / "dcs_corvane_probe", probe, cause);
  if (file == nullptr) return false;
  const bool written = std::fputc('x', file) != EOF;
  const bool closed = std::fclose(file) == 0;
  fs::remove(probe, ec);
  return written && closed;
}

OwnFilesFolder choose_own_files_folder(const fs::path& program_dir, const fs::path& user_dir, bool create) {
  if (folder_is_writable(program_dir)) return {program_dir, false, true};
  // Without a per-user folder the program folder is still where the files are read from.
  if (user_dir.empty()) return {program_dir, false, false};
  std::error_code ec;
  if (create && !user_dir.empty()) fs::create_directories(user_dir, ec);
  return {user_dir, true, create ? folder_is_writable(user_dir) : true};
}

OwnFilesFolder own_files_folder(const fs::path& program_dir, bool create) {
  return choose_own_files_folder(program_dir, platform::user_config_folder(), create);
}

fs::path demo_plant_copy_path(const fs::path& documents_dir) {
  return documents_dir / "DcsCorvane" / "demo_plant";
}

BaseFolderChoice writable_demo_plant(const fs::path& demo_plant, const fs::path& documents_dir,
                                     bool may_copy) {
  std::error_code ec;
  if (!fs::is_directory(demo_plant, ec) || folder_is_writable(demo_plant) || documents_dir.empty()) {
    return {demo_plant, false, {}};
  }
  const fs::path copy = demo_plant_copy_path(documents_dir);
  if (fs::is_directory(copy, ec))
    return {copy, false, {}};  // made by an earlier start: the user's work is in it
  if (!may_copy) return {demo_plant, false, {}};
  fs::create_directories(copy.parent_path(), ec);
  std::string cause;
  const fs::path partial = ec ? fs::path() : create_temporary_folder(copy, cause);
  if (!ec && !partial.empty()) copy_writable(demo_plant, partial, ec);
  if (!ec && !partial.empty()) fs::rename(partial, copy, ec);
  if (ec || partial.empty()) {
    if (!partial.empty()) remove_tree(partial);
    return {
        demo_plant, false,
        "无法复制演示电厂到 " + path_to_utf8(copy) + ": " + (ec ? platform::error_text(ec, copy) : cause)};
  }
  return {copy, true, {}};
}

BaseFolderChoice usable_base_folder(bool may_copy) {
  if (!base_folder_is_demo_plant()) return {base_folder(), false, {}};
  return writable_demo_plant(base_folder(), platform::user_documents_folder(), may_copy);
}

}  // namespace corvane
