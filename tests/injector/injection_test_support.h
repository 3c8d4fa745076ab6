// A temporary folder and an injector for the tests of the step-2 pass, with small SVG helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "common/element.h"
#include "common/files.h"
#include "common/svg_io.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace corvane::testing_support {

// An SVG document around `body`, with the SVG namespace as default.
inline std::string svg(std::string_view body, std::string_view root_attrs = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + std::string(root_attrs.empty() ? "" : " ") +
         std::string(root_attrs) + ">" + std::string(body) + "</svg>";
}

// The first element in document order with this id, or nullptr.
inline Element* by_id(const Document& doc, std::string_view id) {
  for (Element* elem : document_order(doc.root)) {
    if (elem->get("id") == id) return elem;
  }
  return nullptr;
}

// Each test gets its own folder, removed afterwards, and an injector with an empty library.
class InjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("corvane_inject_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "in");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `text` as an input drawing and returns its path as UTF-8.
  std::string write_input(const std::string& name, std::string_view text) {
    const std::filesystem::path path = dir_ / "in" / path_from_utf8(name);
    write_file_atomic(path, text);
    return path_to_utf8(path);
  }
  std::string out_path(const std::string& name) const {
    return path_to_utf8(dir_ / "out" / path_from_utf8(name));
  }

  // Runs one drawing through the pass and loads what it wrote.
  Document inject(std::string_view text, InjectionResult* result = nullptr, bool use_pinyin = false) {
    const InjectionResult r =
        injector_.process_svg(write_input("drawing.svg", text), out_path("drawing.svg"), use_pinyin);
    if (result != nullptr) *result = r;
    return safe_parse_svg(path_from_utf8(r.out_path));
  }

  std::filesystem::path dir_;
  DcsPointInjector injector_{"", std::string("DCS05.")};
};

}  // namespace corvane::testing_support
