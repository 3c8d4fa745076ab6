// A throw-away SAMA library in a temporary folder, and the sheet text the tests fill it with.
#pragma once

#include <fmt/format.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "common/files.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace corvane::testing {

// A fresh folder that is removed with the object; files are written as raw bytes.
class TempLibrary {
 public:
  TempLibrary() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            fmt::format("corvane_sama_{:08x}_{}", std::random_device{}(), counter++);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TempLibrary() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempLibrary(const TempLibrary&) = delete;
  TempLibrary& operator=(const TempLibrary&) = delete;

  // Writes `bytes` to `relative` (UTF-8, "/" separated) below the root; returns the path text
  // the way the library walk builds it.
  std::string write(std::string_view relative, std::string_view bytes) const {
    // The walk joins names with the platform's separator ("\\" on Windows).
    const std::filesystem::path path = (root_ / path_from_utf8(relative)).make_preferred();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path_to_utf8(path);
  }

  std::string root() const { return path_to_utf8(root_); }
  std::filesystem::path root_path() const { return root_; }

 private:
  std::filesystem::path root_;
};

// One function block as a sheet writes it; `pins` is the property string of pin records.
inline std::string block(std::string_view utype, std::string_view pins) {
  return fmt::format("<itemGroup id=\"b\" utype=\"{}\" udefpros=\"{}\">\n</itemGroup>\n", utype, pins);
}

// One pin record of a property string.
inline std::string pin(std::string_view name, std::string_view value) {
  return fmt::format("[{}@label@@1@@{}@", name, value);
}

// The eight arguments of one resolution.
struct ResolveArgs {
  std::string raw_tag{}, raw_scpt{}, popup{}, dev_name{}, raw_anim{}, raw_domain{}, gbp_udef{},
      default_domain{};
};

inline ResolutionTrace resolve(DcsPointInjector& injector, const ResolveArgs& a) {
  return injector.resolve_sama_traced(a.raw_tag, a.raw_scpt, a.popup, a.dev_name, a.raw_anim, a.raw_domain,
                                      a.gbp_udef, a.default_domain);
}

}  // namespace corvane::testing
