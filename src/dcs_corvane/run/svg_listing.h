// Helpers shared by the batch runs: listing the drawings of a folder, the output folder, same-file test.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

// The top-level entries of `dir` whose lower-cased name ends in ".svg", in file-system order
// (folders included: they fail later as drawings). Throws CorvaneError when the folder cannot be listed.
std::vector<std::string> list_svg_entries(const std::filesystem::path& dir);

// Leaves out of `listed` (the drawings of step 1's output folder, as step 2 lists them) every name that is
// not in `written` (what step 1 wrote there this time), keeping the order. Names compare as the file
// system compares them: without regard to case where it ignores case. Returns the names left out.
std::vector<std::string> leave_out_unwritten(std::vector<std::string>& listed,
                                             const std::vector<std::string>& written);

// The step-2 run-log line naming the intermediate SVGs it leaves out (the first ten when there are more).
std::string set_aside_line(const std::vector<std::string>& names);

// Creates `dir` with its missing parents; an existing folder is fine. Throws CorvaneError naming the
// folder and the cause (empty path, a file in the way, no permission).
void create_output_directory(const std::filesystem::path& dir);

// Whether both paths name one existing file (so writing the output would overwrite the input).
bool same_existing_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether both paths name one folder, however spelled ("…/1", "…/1/", "…/1/.", a link to it; on Windows
// also in another case).
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

// Wall-clock seconds since construction.
class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace corvane
