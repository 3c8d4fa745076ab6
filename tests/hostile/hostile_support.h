// Helpers of the hostile-input tests: a plant in a temp folder, folder snapshots and script-literal checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "../workbench/workbench_test_support.h"
#include "common/files.h"
#include "dcs_corvane/run/batch_runs.h"

namespace corvane::hostile {

using test::read_text;
using test::RecordingView;
using test::TempDir;
using test::write_text;

namespace fs = std::filesystem;

// Every regular file below `root` (relative UTF-8 path -> bytes), so a run can be shown to change nothing.
inline std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files[path_to_utf8(fs::relative(e.path(), root))] = read_text(e.path());
  }
  return files;
}

// Names of the top-level entries of a folder (files and folders).
inline std::vector<std::string> entry_names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(path_to_utf8(e.path().filename()));
  return names;
}

// Whether any name below `root` is a temporary file of an atomic write.
inline bool has_temp_files(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return false;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    if (path_to_utf8(e.path().filename()).find(".corvane-tmp-") != std::string::npos) return true;
  }
  return false;
}

// A plant below a temp folder: displays in "in", native files in "native", step-1 output in "mid",
// the SAMA library in "sama" (empty) and the step-2 output in "out".
struct Plant {
  TempDir root;
  Settings settings;
  Plant() {
    settings.sw1_svg_dir = root.sub("in");
    settings.sw1_gbp_dir = root.sub("native");
    settings.sw1_out_dir = root.sub("mid");
    settings.sw2_raw_dir = root.sub("mid");
    settings.sw2_sama_dir = root.sub("sama");
    settings.sw2_out_dir = root.sub("out");
    settings.sw2_prefix = "DCS05.";
    settings.sw2_use_pinyin = false;
    fs::create_directories(root.path() / "in");
    fs::create_directories(root.path() / "sama");
  }
  fs::path dir(std::string_view name) const { return root.path() / path_from_utf8(name); }
  void put(std::string_view folder, std::string_view name, std::string_view bytes) const {
    write_text(dir(folder) / path_from_utf8(name), bytes);
  }
  std::string get(std::string_view folder, std::string_view name) const {
    return read_text(dir(folder) / path_from_utf8(name));
  }
};

// One function block of a sheet that gives `point` as the motor's running state for the pin `pin`.
inline std::string motor_sheet(std::string_view pin, std::string_view point) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<itemGroup id=\"b\" utype=\"MotorCtrl\" "
         "udefpros=\"[Name@l@@1@@P1@[AlgStOut@l@@1@@" +
         std::string(pin) + "@[Running@l@@1@@UNIT1:" + std::string(point) + "@\">\n</itemGroup>\n";
}

// The per-file lines of a run ("[k/n] 成功 ..." or "[k/n] 失败 ..."), keyed by file name.
// `name` is found after the status word, so names with blanks and colons work.
inline std::string line_for(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    for (std::string_view word : {"] 成功 ", "] 失败 "}) {
      const size_t at = line.find(word);
      if (at != std::string::npos && line.compare(at + word.size(), name.size(), name) == 0 &&
          line.size() > at + word.size() + name.size() &&
          (line.compare(at + word.size() + name.size(), 1, ":") == 0 ||
           line.compare(at + word.size() + name.size(), 4, " -> ") == 0)) {
        return line;
      }
    }
  }
  return {};
}

// The script with the contents of every quoted literal emptied ('...' and "..." with backslash escapes).
// Comparing this skeleton with the generated form's skeleton shows that no input ended a literal early.
// An unterminated literal leaves the marker "<open>" so it never matches.
inline std::string script_skeleton(std::string_view script) {
  std::string out;
  for (size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    out += c;
    if (c != '\'' && c != '"') continue;
    size_t j = i + 1;
    while (j < script.size() && script[j] != c) j += script[j] == '\\' ? 2 : 1;
    if (j >= script.size()) return out + "<open>";
    out += c;
    i = j;
  }
  return out;
}

#ifndef _WIN32
// Writes all of `data` to a pipe or file descriptor (a child's answer to its parent); whether it all went.
inline bool write_all(int fd, std::string_view data) {
  for (size_t done = 0; done < data.size();) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads a pipe or file descriptor to its end (what a child wrote before it exited).
inline std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// The user id of "nobody", as which runs go where root would pass every permission check.
inline constexpr uid_t kNobodyId = 65534;

// Makes this process "nobody" when it is root (so that folder permissions hold); whether it is now a user
// whom permissions bind.
inline bool drop_root_to_nobody() {
  return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kNobodyId) == 0 && setuid(kNobodyId) == 0);
}

// Runs `body` in a child process after `prepare` (false: the child cannot be prepared, the case is
// skipped) and returns what the body returned, or nullopt when it could not be prepared. The answer
// travels through a pipe.
inline std::optional<std::string> in_child(const std::function<bool()>& prepare,
                                           const std::function<std::string()>& body) {
  int out_pipe[2];
  if (pipe(out_pipe) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out_pipe[0]);
    if (!prepare()) _exit(77);
    _exit(write_all(out_pipe[1], body()) ? 0 : 1);
  }
  close(out_pipe[1]);
  const std::string answer = read_all(out_pipe[0]);
  close(out_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child failed with status " + std::to_string(status);
  return answer;
}
#endif

}  // namespace corvane::hostile
