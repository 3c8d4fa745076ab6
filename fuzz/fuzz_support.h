// Helpers shared by the fuzz targets: a private scratch folder, input splitting and hard checks.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace corvane::fuzzing {

// Marks where one fuzz input switches from the first file to the second (SVG, then native text).
inline constexpr std::string_view kPartSeparator = "\n#--native--#\n";

// Splits at the first separator; without one, everything is the first part.
inline std::pair<std::string_view, std::string_view> split_parts(std::string_view data) {
  const size_t at = data.find(kPartSeparator);
  if (at == std::string_view::npos) return {data, {}};
  return {data.substr(0, at), data.substr(at + kPartSeparator.size())};
}

// A folder of this process, created once and removed at exit, for the files a target writes.
inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return std::filesystem::path(pattern);
  }();
  // Registered after `dir` exists, so the clean-up runs before `dir` is destroyed.
  static const bool cleanup_registered = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_dir(), ec);
    });
    return true;
  }();
  (void)cleanup_registered;
  return dir;
}

// Writes raw bytes to a file, replacing it.
inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

// A broken invariant is a finding: print it and stop so that libFuzzer keeps the input.
inline void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace corvane::fuzzing
