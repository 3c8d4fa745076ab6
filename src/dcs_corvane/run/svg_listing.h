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

// Creates `dir` with its missing parents; an existing folder is fine. Throws CorvaneError naming the
// folder and the cause (empty path, a file in the way, no permission).
void create_output_directory(const std::filesystem::path& dir);

// Whether both paths name one existing file (so writing the output would overwrite the input).
bool same_existing_file(const std::filesystem::path& a, const std::filesystem::path& b);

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
