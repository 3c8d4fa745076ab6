// Hostile drawing names in a run report: whatever report.json gives as a drawing's output, input or
// intermediate name, the preview refuses a name that is no plain file name, lists the drawing with the cause
// and reads nothing outside the plant's folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/plain_file_name.h"
#include "dcs_corvane/preview/preview_catalog.h"
#include "hostile_support.h"

namespace corvane::hostile {
namespace {

using preview::DrawingForm;
using preview::PreviewCatalog;
using preview::PreviewDrawing;

// Distinctive contents of the file outside the plant: a text and a tagged device.
constexpr const char* kSecretText = "绝密外部文件";
constexpr const char* kSecretTag = "DCS05.OUTSIDE9";

const std::string kGoodDrawing =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><text id=\"n\">给水泵</text></svg>";

// A plant in plant/{display,mid,out} with out-report beside out, and outside/secret.svg next to the plant,
// where "../../outside/secret.svg" from any of the three folders leads.
struct ReportNamesPlant {
  TempDir root;
  ReportNamesPlant() {
    for (const char* folder : {"display", "mid", "out"}) write_text(plant(folder) / "good.svg", kGoodDrawing);
    write_text(secret(), std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"><text id=\"t\">") +
                             kSecretText + "</text><rect id=\"d\" tag=\"" + kSecretTag +
                             "\" rts=\"var elt=$(id);\"/></svg>");
  }
  fs::path plant(const char* folder) const { return root.path() / "plant" / folder; }
  fs::path secret() const { return root.path() / "outside" / "secret.svg"; }
  preview::PreviewFolders folders() const { return {plant("display"), plant("mid"), plant("out")}; }
  void write_report(const nlohmann::json& hostile_entry) const {
    const nlohmann::json report = {
        {"format", 1},
        {"step", "step2"},
        {"drawings",
         {{{"file", "good.svg"},
           {"output", "good.svg"},
           {"outcome", "success"},
           {"devices", {{{"id", "p1"}, {"tag", "DCS05.P1"}, {"class", "confirmed"}}}}},
          hostile_entry}}};
    write_text(plant("out-report") / "report.json", report.dump());
  }
};

// Every form of every drawing is a file of its own folder, or unknown.
void expect_forms_inside(const PreviewCatalog& catalog, const preview::PreviewFolders& folders) {
  for (const PreviewDrawing& drawing : catalog.drawings) {
    const fs::path* dirs[] = {&folders.display_dir, &folders.intermediate_dir, &folders.final_dir};
    for (size_t form = 0; form < preview::kDrawingFormCount; ++form) {
      const fs::path& path = drawing.forms[form];
      if (path.empty()) continue;
      EXPECT_EQ(path.parent_path(), *dirs[form]) << path;
      EXPECT_TRUE(is_plain_file_name(path_to_utf8(path.filename()))) << path;
    }
  }
}

// Nothing of the file outside in any text, mark or search hit the catalog gives.
void expect_no_secret(const PreviewCatalog& catalog) {
  for (const PreviewDrawing& drawing : catalog.drawings) {
    for (const auto& text : drawing.texts) EXPECT_EQ(text.text.find(kSecretText), std::string::npos);
    for (const auto& mark : drawing.marks) EXPECT_NE(mark.tag, kSecretTag);
  }
  EXPECT_TRUE(preview::search_catalog(catalog, kSecretText).empty());
  EXPECT_TRUE(preview::search_catalog(catalog, kSecretTag).empty());
}

TEST(HostileReportNames, EveryHostileNameFormIsRefusedAndNothingOutsideIsRead) {
  ReportNamesPlant plant;
  const std::string secret = path_to_utf8(plant.secret());
  std::string secret_backslashed = secret;
  std::replace(secret_backslashed.begin(), secret_backslashed.end(), '/', '\\');
  const std::vector<std::string> names = {
      "../../outside/secret.svg",
      "..\\..\\outside\\secret.svg",
      "../../../../../../../../etc/passwd",
      "..\\..\\..\\..\\..\\..\\..\\..\\Windows\\win.ini",
      "/etc/shadow",
      "/etc/passwd",
      secret,  // absolute, in the platform's own form
      secret_backslashed,
      "\\\\?\\" + secret_backslashed,
      "\\\\.\\" + secret_backslashed,
      "\\\\localhost\\share\\secret.svg",
      "//localhost/share/secret.svg",
      "C:\\Windows\\win.ini",
      "C:secret.svg",
      "C:",
      "..",
      ".",
      "out/../../outside/secret.svg",
      "good.svg/../../../outside/secret.svg",
      "good.svg:stream",
      std::string("good.svg\0../../outside/secret.svg", 33),
      "good.svg\n../../outside/secret.svg",
      ".. ",
      "CON",
      "nul.svg",
      "COM1.svg",
  };
  // The name as output (the final SVG), as file (the display and intermediate SVGs), and as both.
  const struct {
    const char* what;
    bool output, file;
  } fields[] = {{"output", true, false}, {"file", false, true}, {"output and file", true, true}};

  for (const std::string& name : names) {
    for (const auto& field : fields) {
      SCOPED_TRACE(shown_file_name(name) + " as " + field.what);
      nlohmann::json entry = {{"file", field.file ? name : std::string("bad.svg")},
                              {"output", field.output ? name : std::string("bad.svg")},
                              {"outcome", "success"},
                              {"devices", {{{"id", "d"}, {"tag", kSecretTag}, {"class", "missing"}}}}};
      plant.write_report(entry);
      const PreviewCatalog catalog = preview::load_preview_catalog(plant.folders());
      ASSERT_TRUE(catalog.from_report) << catalog.notice;
      ASSERT_EQ(catalog.drawings.size(), 2u);

      const PreviewDrawing& good = catalog.drawings[0];
      EXPECT_FALSE(good.failed);
      EXPECT_EQ(good.form(DrawingForm::kFinal), plant.plant("out") / "good.svg");
      ASSERT_EQ(good.texts.size(), 1u);  // the plant's own drawing is still read
      EXPECT_EQ(good.texts[0].text, "给水泵");

      const PreviewDrawing& refused = catalog.drawings[1];
      EXPECT_TRUE(refused.name_refused);
      EXPECT_TRUE(refused.failed);
      EXPECT_EQ(refused.error, "报告中的图纸名不合法: " + shown_file_name(name));
      for (const fs::path& form : refused.forms) EXPECT_TRUE(form.empty()) << form;
      EXPECT_TRUE(refused.marks.empty());
      EXPECT_TRUE(refused.texts.empty());
      expect_forms_inside(catalog, plant.folders());
      expect_no_secret(catalog);
    }
  }
}

}  // namespace
}  // namespace corvane::hostile
