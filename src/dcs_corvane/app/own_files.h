// Where the program keeps its own files: the program folder while it can be written, else a per-user
// folder; and a demo plant that can be written to.
#pragma once

#include <filesystem>
#include <string>

namespace corvane {

// Whether a file can be created in `dir`: tried with a probe file that is removed again (permissions,
// a read-only medium or a folder that denies writes all show only when writing).
bool folder_is_writable(const std::filesystem::path& dir);

// The folder of the settings file, the window-geometry file and the crash log.
struct OwnFilesFolder {
  std::filesystem::path dir;
  bool per_user = false;  // the program folder cannot be written, so `dir` is the per-user folder
  bool writable = true;   // false when not even the per-user folder can be written
};

// `program_dir` when it can be written, else `user_dir`, created when `create` is set. With `create`
// unset nothing is made (the command-line tool only reads the settings file). Without a `user_dir` the
// program folder stays, marked not writable.
OwnFilesFolder choose_own_files_folder(const std::filesystem::path& program_dir,
                                       const std::filesystem::path& user_dir, bool create);

// choose_own_files_folder with the system's per-user folder (platform::user_config_folder).
OwnFilesFolder own_files_folder(const std::filesystem::path& program_dir, bool create);

// The folder the default settings are derived from.
struct BaseFolderChoice {
  std::filesystem::path dir;
  bool copied_now = false;  // the demo plant was copied to `dir` during this call
  std::string problem;      // why a needed copy could not be made ("" when none was needed or it worked)
};

// "DcsCorvane/demo_plant" in `documents_dir`: where a demo plant that cannot be written is copied.
std::filesystem::path demo_plant_copy_path(const std::filesystem::path& documents_dir);

// `demo_plant` when it can be written (its runs write beside the drawings). Else its copy in
// `documents_dir`, made once (with `may_copy`) and used from then on; the copy is made under a
// temporary name and renamed, so a failed copy leaves nothing half made.
BaseFolderChoice writable_demo_plant(const std::filesystem::path& demo_plant,
                                     const std::filesystem::path& documents_dir, bool may_copy);

// The base folder of this build (base_folder()), replaced by its writable copy when it is the demo
// plant beside the program and that cannot be written. A plant's own fixed base folder is never copied.
BaseFolderChoice usable_base_folder(bool may_copy);

}  // namespace corvane
