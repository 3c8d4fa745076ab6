// Tests of the settings file: defaults, loading over defaults, the exact saved text.
#include "dcs_corvane/app/settings.h"

#include <gtest/gtest.h>

#include "workbench_test_support.h"

namespace corvane {
namespace {

using test::read_text;
using test::TempDir;
using test::write_text;

// These tests follow a Settings value through its forms: the struct, the JSON text built from it,
// and the config file on disk. Saving goes through _save_config; loading takes two steps,
// _load_config for a JSON object and then merge_settings to lay it over a base Settings. Each test
// that touches the disk works in its own TempDir, so none depends on another. The sample built
// here mixes Chinese text, quotes, outer spaces, an empty string and a false flag, which the
// exact-text and round-trip tests rely on.
Settings sample_settings() {
  Settings s;
  s.sw1_svg_dir = "D:/工程/一号机/svg";
  s.sw1_gbp_dir = "D:/工程/project";
  s.sw1_out_dir = "D:/out/1";
  s.sw1_jump_prefix = "";
  s.sw2_raw_dir = "D:/out/1";
  s.sw2_sama_dir = "D:/工程/project";
  s.sw2_out_dir = "D:/out/\"2\"";
  s.sw2_prefix = " DCS05. ";
  s.sw2_use_pinyin = false;
  return s;
}

// Must stay in step with sample_settings(): same values, same key order, two-space indent, and no
// line feed after the closing brace. The comparison is on the whole text, so a new setting needs a
// line here too.
constexpr std::string_view kSampleText =
    "{\n"
    "  \"sw1_svg_dir\": \"D:/工程/一号机/svg\",\n"
    "  \"sw1_gbp_dir\": \"D:/工程/project\",\n"
    "  \"sw1_out_dir\": \"D:/out/1\",\n"
    "  \"sw1_jump_prefix\": \"\",\n"
    "  \"sw2_raw_dir\": \"D:/out/1\",\n"
    "  \"sw2_sama_dir\": \"D:/工程/project\",\n"
    "  \"sw2_out_dir\": \"D:/out/\\\"2\\\"\",\n"
    "  \"sw2_prefix\": \" DCS05. \",\n"
    "  \"sw2_use_pinyin\": false\n"
    "}";

TEST(Settings, DefaultsDeriveFromTheBaseFolderAndFallBackWhenTheExportFolderIsMissing) {
  TempDir base;
  Settings d = default_settings(base.path());
  EXPECT_EQ(d.sw1_svg_dir, path_to_utf8(base.path()));  // no "svg" folder yet
  EXPECT_EQ(d.sw1_gbp_dir, base.sub("project"));
  EXPECT_EQ(d.sw1_out_dir, base.sub("1"));
  EXPECT_EQ(d.sw1_jump_prefix, "");
  EXPECT_EQ(d.sw2_raw_dir, base.sub("1"));
  EXPECT_EQ(d.sw2_sama_dir, base.sub("project"));
  EXPECT_EQ(d.sw2_out_dir, base.sub("2"));
  EXPECT_EQ(d.sw2_prefix, "DCS05.");
  EXPECT_TRUE(d.sw2_use_pinyin);

  // The first call found no such folder and returned the base itself; the same call now has to
  // return base/svg, so the folder is looked up on each call.
  std::filesystem::create_directories(base.path() / "svg");
  EXPECT_EQ(default_settings(base.path()).sw1_svg_dir, base.sub("svg"));
}

TEST(Settings, ConfigPathIsBesideTheProgram) {
  EXPECT_EQ(get_config_path("/opt/corvane"), std::filesystem::path("/opt/corvane/dcs_corvane_config.json"));
  EXPECT_TRUE(program_directory().is_absolute());
}

TEST(Settings, SavedTextIsExactOrderedIndentedAndKeepsChineseUnescaped) {
  EXPECT_EQ(settings_to_json_text(sample_settings()), kSampleText);

  TempDir dir;
  const auto path = get_config_path(dir.path());
  _save_config(path, sample_settings());
  // read_text opens the file in binary mode, so the expected text needs the platform's line ends:
  // on Windows each line feed becomes two bytes.
  EXPECT_EQ(read_text(path), test::as_written_text(kSampleText));
}

TEST(Settings, SaveAndLoadRoundTrip) {
  TempDir dir;
  const auto path = get_config_path(dir.path());
  _save_config(path, sample_settings());
  // The defaults differ from the sample in every field except sw1_jump_prefix, which is empty in
  // both, so a value lost on the way would show as its default.
  const Settings loaded = merge_settings(default_settings(dir.path()), _load_config(path));
  EXPECT_EQ(settings_to_json_text(loaded), kSampleText);
}

TEST(Settings, MissingKeysTakeDefaultsAndStoredEmptyTextStaysEmpty) {
  TempDir dir;
  const auto path = get_config_path(dir.path());
  write_text(
      path, R"({"sw1_out_dir": "", "sw1_jump_prefix": "", "sw2_prefix": "DCS07.", "sw2_use_pinyin": false})");
  const Settings defaults = default_settings(dir.path());
  const Settings s = merge_settings(defaults, _load_config(path));
  // The default here is the "1" subfolder, so an empty result shows that a stored empty string
  // counts as present and is not replaced.
  EXPECT_EQ(s.sw1_out_dir, "");
  EXPECT_EQ(s.sw1_jump_prefix, "");
  EXPECT_EQ(s.sw2_prefix, "DCS07.");
  EXPECT_FALSE(s.sw2_use_pinyin);
  EXPECT_EQ(s.sw1_svg_dir, defaults.sw1_svg_dir);
  EXPECT_EQ(s.sw2_raw_dir, defaults.sw2_raw_dir);
  EXPECT_EQ(s.sw2_out_dir, defaults.sw2_out_dir);
}

TEST(Settings, ValuesOfAnotherJsonTypeAreIgnoredInFavourOfTheDefault) {
  TempDir dir;
  const auto path = get_config_path(dir.path());
  write_text(path, R"({"sw1_svg_dir": 5, "sw1_gbp_dir": null, "sw1_out_dir": ["a"], "sw2_raw_dir": {"x": 1},
                      "sw2_use_pinyin": "false", "sw2_prefix": "DCS09."})");
  const Settings defaults = default_settings(dir.path());
  const Settings s = merge_settings(defaults, _load_config(path));
  EXPECT_EQ(s.sw1_svg_dir, defaults.sw1_svg_dir);
  EXPECT_EQ(s.sw1_gbp_dir, defaults.sw1_gbp_dir);
  EXPECT_EQ(s.sw1_out_dir, defaults.sw1_out_dir);
  EXPECT_EQ(s.sw2_raw_dir, defaults.sw2_raw_dir);
  EXPECT_TRUE(s.sw2_use_pinyin);
  // The one well-typed value still loads, so a bad neighbour costs only its own key.
  EXPECT_EQ(s.sw2_prefix, "DCS09.");
}

TEST(Settings, UnusableFilesLoadAsAnEmptyObjectAndAreLeftUntouched) {
  struct Case {
    const char* what;
    std::string content;
    bool usable;
  };
  const std::vector<Case> cases = {
      {"broken JSON", R"({"sw1_svg_dir": "a",)", false},
      {"top-level array", R"(["sw1_svg_dir", "a"])", false},
      {"top-level string", R"("a")", false},
      {"empty file", "", false},
      {"invalid UTF-8 in a string", "{\"sw1_svg_dir\": \"\xff\xfe\"}", false},
      {"byte-order mark", "\xEF\xBB\xBF{\"sw1_svg_dir\": \"a\"}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto path = get_config_path(dir.path());
    write_text(path, c.content);
    const nlohmann::ordered_json loaded = _load_config(path);
    // A JSON null or an empty array also reports empty(), so the type is checked first.
    ASSERT_TRUE(loaded.is_object());
    EXPECT_EQ(loaded.empty(), !c.usable);
    EXPECT_EQ(read_text(path), c.content);
  }
  TempDir dir;
  EXPECT_TRUE(_load_config(get_config_path(dir.path())).empty());  // no file at all
}

TEST(Settings, UnknownKeysAreDroppedByTheNextSave) {
  TempDir dir;
  const auto path = get_config_path(dir.path());
  write_text(path, R"({"theme": "dark", "sw2_prefix": "DCS05.", "sw1_svg_dir": "x"})");
  Settings s = merge_settings(sample_settings(), _load_config(path));
  _save_config(path, s);
  const std::string saved = read_text(path);
  EXPECT_EQ(saved.find("theme"), std::string::npos);
  // Two known keys come from the file and the other seven from the sample, giving nine once
  // "theme" is gone.
  EXPECT_EQ(nlohmann::ordered_json::parse(saved).size(), 9u);
  EXPECT_EQ(nlohmann::ordered_json::parse(saved)["sw1_svg_dir"], "x");
}

TEST(Settings, AFailedSaveIsIgnored) {
  TempDir dir;
  // A regular file in the parent's place makes the save fail without changing any permissions.
  write_text(dir.path() / "blocker", "a file where a folder should be");
  EXPECT_NO_THROW(_save_config(dir.path() / "blocker" / "dcs_corvane_config.json", sample_settings()));
}

}  // namespace
}  // namespace corvane
