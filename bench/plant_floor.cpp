// The floor of the end-to-end benchmark: reads every file of a plant once and loads and writes every
// display SVG, with no conversion logic, so that the batch runs can be timed as a ratio to it.
//
// Usage: plant_floor --svg-dir D --out-dir O [--read-dir R]...
//   every regular file below each R (native files, the library) is read once, whole;
//   every top-level .svg of D is loaded with the tolerant load and written in the output form to O.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/platform/memory_tuning.h"
#include "common/svg_io.h"

namespace fs = std::filesystem;

namespace {

int usage() {
  std::fprintf(stderr, "usage: plant_floor --svg-dir D --out-dir O [--read-dir R]...\n");
  return 64;
}

bool is_svg_name(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".svg";
}

}  // namespace

int main(int argc, char** argv) {
  // The same allocator settings as the programs it is compared with.
  corvane::platform::tune_memory_for_batch_runs();
  fs::path svg_dir;
  fs::path out_dir;
  std::vector<fs::path> read_dirs;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const fs::path value = corvane::path_from_utf8(argv[i + 1]);
    if (flag == "--svg-dir") {
      svg_dir = value;
    } else if (flag == "--out-dir") {
      out_dir = value;
    } else if (flag == "--read-dir") {
      read_dirs.push_back(value);
    } else {
      return usage();
    }
  }
  if (argc % 2 == 0 || svg_dir.empty() || out_dir.empty()) return usage();

  try {
    // Native files and the library: each file read once, even when two folders overlap.
    std::set<fs::path> seen;
    size_t read_files = 0;
    size_t read_bytes = 0;
    for (const fs::path& dir : read_dirs) {
      for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const fs::path path = fs::weakly_canonical(entry.path());
        if (!seen.insert(path).second) continue;
        read_bytes += corvane::read_file_bytes(path).size();
        ++read_files;
      }
    }
    fs::create_directories(out_dir);
    size_t drawings = 0;
    size_t failed = 0;
    for (const auto& entry : fs::directory_iterator(svg_dir)) {
      if (!entry.is_regular_file() || !is_svg_name(entry.path())) continue;
      try {
        const corvane::Document doc = corvane::safe_parse_svg(entry.path());
        corvane::write_svg(doc, out_dir / entry.path().filename());
        ++drawings;
      } catch (const std::exception& e) {
        // A drawing the batch runs would also fail: counted, not fatal.
        std::fprintf(stderr, "%s\n", e.what());
        ++failed;
      }
    }
    std::printf("floor: %zu files read (%.1f MB), %zu drawings loaded and written, %zu failed\n", read_files,
                static_cast<double>(read_bytes) / (1 << 20), drawings, failed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plant_floor: %s\n", e.what());
    return 2;
  }
  return 0;
}
