// The preview's model without widgets: the report folder, unreadable reports, missing folders, the search
// limit.
#include "dcs_corvane/preview/preview_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/files.h"
#include "dcs_corvane/preview/run_report_reader.h"
#include "dcs_corvane/report/output_siblings.h"

namespace corvane::preview {
namespace {

namespace fs = std::filesystem;

// Gives each test its own scratch root with empty "mid" and "out" folders. The "display" folder is
// only named in folders(), not created, so these tests load with it absent.
class PreviewCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the fixture's tests out of each other's folders.
    root_ = fs::temp_directory_path() /
            ("preview_catalog_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, so leftovers are cleared before the folders
    // are made.
    fs::remove_all(root_);
    fs::create_directories(root_ / "mid");
    fs::create_directories(root_ / "out");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Parent folders are created on demand, so "out-report" exists only in tests that write a
  // report. The temporary stream closes at the end of the statement, so the file is complete
  // before the catalog is loaded.
  void write(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // No report folder is passed; the tests write to "out-report", the name default_report_dir
  // derives from "out".
  PreviewFolders folders() const { return {root_ / "display", root_ / "mid", root_ / "out"}; }

  fs::path root_;
};

// The three rects differ in geometry: v1 has position and size, v2 a position only, v3 neither.
// The expected mark and hit counts below depend on there being exactly three.
constexpr const char* kTaggedDrawing =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<rect id=\"v1\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" tag=\"DCS05.A1\" rts=\"var elt=$(id);\"/>"
    "<rect id=\"v2\" x=\"5\" y=\"6\" tag=\"DCS05.A2\" rts=\"var elt=$(id);\"/>"
    "<rect id=\"v3\" tag=\"DCS05.A3\" rts=\"var elt=$(id);\"/></svg>";

TEST(ReportFolder, IsTheOutputFolderNameWithReportBesideIt) {
  EXPECT_EQ(report::default_report_dir(path_from_utf8("/plant/2")), path_from_utf8("/plant/2-report"));
  // A trailing slash leaves the path with an empty last component, so appending to the filename
  // alone would give "/plant/2/-report".
  EXPECT_EQ(report::default_report_dir(path_from_utf8("/plant/2/")), path_from_utf8("/plant/2-report"));
  // A "." at the end names the folder itself, so the preview finds the report the run wrote.
  EXPECT_EQ(report::default_report_dir(path_from_utf8("/plant/2/.")), path_from_utf8("/plant/2-report"));
  EXPECT_EQ(report::default_report_dir(path_from_utf8("/厂/最终成图")),
            path_from_utf8("/厂/最终成图-report"));
}

TEST_F(PreviewCatalogTest, AnUnusableReportFallsBackToTheDrawingsAndSaysWhy) {
  write(root_ / "out" / "a.svg", kTaggedDrawing);
  // The rows fail at successive depths: the JSON syntax, the step, the type of "drawings", then
  // fields inside an entry. Each cause must appear in the notice.
  const struct {
    const char* report;
    const char* cause;
  } cases[] = {
      {"{ not json", "不是有效的 JSON"},
      {R"({"step": "step1", "drawings": []})", "不是步骤 2 的报告"},
      {R"({"step": "step2", "drawings": {}})", "字段 drawings 不是数组"},
      {R"({"step": "step2", "drawings": [{"file": "a.svg", "output": "a.svg", "devices": [{"id": "v1", "box": "0 0 1 1"}]}]})",
       "字段 box 不是对象"},
      {R"({"step": "step2", "drawings": [{"file": 7}]})", "字段 file 不是文本"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Each pass overwrites the same report while a.svg stays, so the one drawing expected below
    // comes from the output folder.
    write(root_ / "out-report" / "report.json", c.report);
    const PreviewCatalog catalog = load_preview_catalog(folders());
    EXPECT_FALSE(catalog.from_report);
    EXPECT_NE(catalog.notice.find(c.cause), std::string::npos) << catalog.notice;
    EXPECT_NE(catalog.notice.find("设备类别未知"), std::string::npos);
    ASSERT_EQ(catalog.drawings.size(), 1u);
    // Classes come from the report, so without one all three rects count as unknown.
    EXPECT_EQ(catalog.drawings[0].counts[static_cast<size_t>(MarkClass::kUnknown)], 3);
  }
}

TEST_F(PreviewCatalogTest, ElementsWithoutPositionHaveNoBox) {
  write(root_ / "out" / "a.svg", kTaggedDrawing);
  const PreviewCatalog catalog = load_preview_catalog(folders());
  const std::vector<Mark>& marks = catalog.drawings.at(0).marks;
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].box, (MarkBox{1, 2, 3, 4}));
  EXPECT_EQ(marks[1].box, (MarkBox{5, 6, 0, 0}));  // a missing size counts as 0
  // With neither x nor y there is no box at all, unlike v2, whose missing size still gives a box.
  EXPECT_FALSE(marks[2].box.has_value());
}

TEST_F(PreviewCatalogTest, AMissingOutputFolderOrUnreadableDrawingIsReportedNotThrown) {
  PreviewFolders missing = folders();
  missing.final_dir = root_ / "无此目录";
  const PreviewCatalog empty = load_preview_catalog(missing);
  EXPECT_TRUE(empty.drawings.empty());
  EXPECT_NE(empty.notice.find("成图目录无法读取"), std::string::npos) << empty.notice;

  write(root_ / "out" / "broken.svg", "<svg <<");
  const PreviewCatalog broken = load_preview_catalog(folders());
  ASSERT_EQ(broken.drawings.size(), 1u);
  EXPECT_TRUE(broken.drawings[0].failed);
  EXPECT_NE(broken.drawings[0].error.find("broken.svg"), std::string::npos) << broken.drawings[0].error;
  // A drawing that failed to load passes the unresolved filter, so it stays in view.
  EXPECT_EQ(visible_drawings(broken, /*only_unresolved=*/true), std::vector<size_t>{0});
}

TEST_F(PreviewCatalogTest, ADrawingTheReportNamesBadlyIsListedRefusedAndNeverOpened) {
  write(root_ / "out" / "a.svg", kTaggedDrawing);
  write(root_ / "mid" / "a.svg", kTaggedDrawing);
  // Beside the plant: what a joined "../secret.svg" reaches.
  write(root_ / "secret.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><text id=\"t\">绝密文字</text>"
        "<rect id=\"s\" tag=\"DCS05.SECRET\" rts=\"var elt=$(id);\"/></svg>");
  // In the raw string, \n stays two characters, and the JSON parser turns it into a line break
  // inside the name. The second entry has a bad output, the third a bad file; either one is enough
  // for refusal.
  write(root_ / "out-report" / "report.json", R"({"step": "step2", "drawings": [
    {"file": "a.svg", "output": "a.svg", "devices": [{"id": "v1", "tag": "DCS05.A1", "class": "confirmed"}]},
    {"file": "b.svg", "output": "../secret.svg", "devices": [{"id": "s", "tag": "DCS05.SECRET", "class": "missing"}]},
    {"file": "../secret.svg", "output": "c.svg"},
    {"file": "d\nx.svg", "output": null, "outcome": "failed", "error": "XML 格式错误"}]})");
  const PreviewCatalog catalog = load_preview_catalog(folders());
  EXPECT_TRUE(catalog.from_report);
  // Refusals are recorded on each drawing, so the catalog's notice stays empty.
  EXPECT_TRUE(catalog.notice.empty()) << catalog.notice;
  ASSERT_EQ(catalog.drawings.size(), 4u);
  const PreviewDrawing& good = catalog.drawings[0];
  EXPECT_FALSE(good.name_refused);
  EXPECT_EQ(good.form(DrawingForm::kFinal), root_ / "out" / "a.svg");
  EXPECT_EQ(good.form(DrawingForm::kIntermediate), root_ / "mid" / "a.svg");

  // The second entry is listed under its refused output, not as b.svg, and the line break is shown
  // as an escape.
  const struct {
    const char* name;  // as the list shows it
  } refused[] = {{"../secret.svg"}, {"../secret.svg"}, {"d\\u000Ax.svg"}};
  for (size_t i = 0; i < std::size(refused); ++i) {
    const PreviewDrawing& drawing = catalog.drawings[i + 1];
    SCOPED_TRACE(drawing.name);
    EXPECT_EQ(drawing.name, refused[i].name);
    EXPECT_TRUE(drawing.name_refused);
    EXPECT_TRUE(drawing.failed);
    // For the last entry the refusal replaces the error text given in the report.
    EXPECT_EQ(drawing.error, std::string("报告中的图纸名不合法: ") + refused[i].name);
    for (const fs::path& form : drawing.forms) EXPECT_TRUE(form.empty()) << form;
    EXPECT_TRUE(drawing.marks.empty());
    EXPECT_TRUE(drawing.texts.empty());
  }
  // Refused drawings need a look; nothing of the file outside, nor the refused entry's tags, is found.
  EXPECT_EQ(visible_drawings(catalog, /*only_unresolved=*/true), (std::vector<size_t>{1, 2, 3}));
  // The file with this text exists on disk, so an empty result shows it was not read. The final
  // search does find a mark, which rules out a search that returns nothing for everything.
  EXPECT_TRUE(search_catalog(catalog, "绝密").empty());
  EXPECT_TRUE(search_catalog(catalog, "SECRET").empty());
  EXPECT_EQ(search_catalog(catalog, "DCS05.A1").size(), 1u);
}

TEST_F(PreviewCatalogTest, SearchStopsAtItsLimit) {
  write(root_ / "out" / "a.svg", kTaggedDrawing);
  write(root_ / "out" / "b.svg", kTaggedDrawing);
  const PreviewCatalog catalog = load_preview_catalog(folders());
  // The lower-case query matches upper-case tags: three marks in each of two drawings give six
  // hits.
  EXPECT_EQ(search_catalog(catalog, "dcs05.a").size(), 6u);
  const std::vector<SearchHit> limited = search_catalog(catalog, "DCS05.A", 4);
  ASSERT_EQ(limited.size(), 4u);
  // Hits follow drawing order, so a.svg fills the first three places and the fourth is v1 of
  // b.svg, at index 1.
  EXPECT_EQ(limited[3].drawing, 1u);
  EXPECT_EQ(limited[3].label, "DCS05.A1  (v1)");
}

}  // namespace
}  // namespace corvane::preview
