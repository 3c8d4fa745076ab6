// Golden files: one demo display through step 1 and step 2, held byte for byte.
// Set CORVANE_UPDATE_GOLDEN=1 to rewrite the golden files after an intended change of output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/files.h"
#include "software1_dcs_translator/dcs_raw_translator.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::TempDir;

const fs::path kDemo = fs::path(CORVANE_SOURCE_DIR) / "examples" / "demo_plant";
const fs::path kGolden = fs::path(CORVANE_TEST_DIR) / "golden";

void expect_golden(const fs::path& produced, const std::string& golden_name) {
  const fs::path golden = kGolden / golden_name;
  if (std::getenv("CORVANE_UPDATE_GOLDEN"))
    fs::copy_file(produced, golden, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(fs::exists(golden)) << golden;
  // The golden files hold line feeds; a Windows build writes each as carriage return and line feed.
  EXPECT_EQ(read_text(produced), test::as_written_text(read_text(golden)))
      << "output differs from " << golden;
}

TEST(Golden, CoalMillDisplayThroughBothSteps) {
  TempDir dir;
  const std::string intermediate = dir.sub("1/coal_mill.svg");
  const TranslationResult step1 = DcsRawTranslator().convert_single(
      path_to_utf8(kDemo / "svg" / "coal_mill.svg"), path_to_utf8(kDemo / "project" / "coal_mill.gbp"),
      intermediate, "1DCS/");
  EXPECT_GT(step1.physical_equipment_tagged, 0);
  expect_golden(path_from_utf8(intermediate), "coal_mill.intermediate.svg");

  DcsPointInjector injector(path_to_utf8(kDemo / "project"), std::string("DCS05."));
  const InjectionResult step2 = injector.process_svg(intermediate, dir.sub("2/coal_mill.svg"), true);
  EXPECT_GT(step2.valves_injected, 0);
  expect_golden(path_from_utf8(step2.out_path), "coal_mill.final.svg");
}

// Devices the library cannot confirm: no tag at all, raw names under the unit prefix, and native
// objects without a display element left as they are.
TEST(Golden, SparePumpsDisplayThroughBothSteps) {
  TempDir dir;
  const std::string intermediate = dir.sub("1/spare_pumps.svg");
  const TranslationResult step1 = DcsRawTranslator().convert_single(
      path_to_utf8(kDemo / "svg" / "spare_pumps.svg"), path_to_utf8(kDemo / "project" / "spare_pumps.gbp"),
      intermediate, "1DCS/");
  EXPECT_EQ(step1.physical_equipment_tagged, 5);
  EXPECT_EQ(step1.native_use.unbound.size(), 2u);
  expect_golden(path_from_utf8(intermediate), "spare_pumps.intermediate.svg");

  DcsPointInjector injector(path_to_utf8(kDemo / "project"), std::string("DCS05."));
  const InjectionResult step2 = injector.process_svg(intermediate, dir.sub("2/spare_pumps.svg"), true);
  EXPECT_EQ(step2.valves_injected, 4);
  expect_golden(path_from_utf8(step2.out_path), "spare_pumps.final.svg");
}

TEST(Golden, ChineseNamedDisplayGetsPinyinOutputName) {
  TempDir dir;
  const std::string intermediate = dir.sub("1/疏水系统.svg");
  DcsRawTranslator().convert_single(path_to_utf8(kDemo / "svg" / path_from_utf8("疏水系统.svg")),
                                    std::nullopt, intermediate);
  DcsPointInjector injector(path_to_utf8(kDemo / "project"), std::string("DCS05."));
  const InjectionResult result = injector.process_svg(intermediate, dir.sub("2/疏水系统.svg"), true);
  EXPECT_EQ(result.file, "shushuixitong.svg");
  EXPECT_TRUE(fs::exists(path_from_utf8(dir.sub("2/shushuixitong.svg"))));
}

}  // namespace
}  // namespace corvane
