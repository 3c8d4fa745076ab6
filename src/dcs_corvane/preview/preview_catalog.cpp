// Builds the preview's list of drawings from the run report or from the final SVGs, and searches it.
#include "dcs_corvane/preview/preview_catalog.h"

#include <algorithm>
#include <map>

#include "common/error.h"
#include "common/files.h"
#include "common/plain_file_name.h"
#include "common/text.h"
#include "dcs_corvane/preview/open_devices.h"
#include "dcs_corvane/preview/run_report_reader.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/run/svg_listing.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane::preview {
namespace {

namespace fs = std::filesystem;

// Merges two sources into one list: the drawings of the run report, then the final SVGs it does
// not name, or the final SVGs alone when no report can be read. drawing_from_report takes marks
// from the report and only texts from the SVG; drawing_from_final_svg takes both from the SVG.
// Each sets the paths before read_final_form, which opens the final one, and counts devices last,
// once the marks are in place. visible_drawings and search_catalog read the finished catalog and
// answer with indices into it.
void count_devices(PreviewDrawing& drawing) {
  drawing.counts = {};
  for (const Mark& mark : drawing.marks) {
    // The enumerator's value is the array index, so kMarkClassCount has to cover each MarkClass.
    if (mark.kind == MarkKind::kDevice) ++drawing.counts[static_cast<size_t>(mark.mark_class)];
  }
}

// Texts (and, when `with_marks`, marks) of the drawing's final SVG; a failure is the drawing's error.
void read_final_form(PreviewDrawing& drawing, bool with_marks) {
  const fs::path& final_svg = drawing.form(DrawingForm::kFinal);
  // An unknown or absent final SVG is no failure here: the drawing keeps its state and simply has
  // no texts.
  if (final_svg.empty() || !path_exists(final_svg)) return;
  try {
    FinalSvgContent content = read_final_svg_content(final_svg);
    drawing.texts = std::move(content.texts);
    if (with_marks) drawing.marks = std::move(content.marks);
  } catch (const std::exception& failure) {
    // Marks already taken from the report stay, but this error replaces the one the report gave.
    drawing.failed = true;
    drawing.error = failure.what();
  }
}

// The forms of a drawing whose intermediate SVG is `intermediate_name`; step 1 keeps the display's name.
// The names are plain file names: listed from the folders, or taken from a report that checked them.
void set_forms(PreviewDrawing& drawing, const PreviewFolders& folders, const std::string& intermediate_name,
               const std::string& final_name) {
  // An empty name must leave its paths empty. Joined to the folder it would give a path that is
  // not empty, and form() would no longer show the form as unknown.
  if (!intermediate_name.empty()) {
    drawing.forms[static_cast<size_t>(DrawingForm::kDisplay)] =
        folders.display_dir / path_from_utf8(intermediate_name);
    drawing.forms[static_cast<size_t>(DrawingForm::kIntermediate)] =
        folders.intermediate_dir / path_from_utf8(intermediate_name);
  }
  if (!final_name.empty())
    drawing.forms[static_cast<size_t>(DrawingForm::kFinal)] = folders.final_dir / path_from_utf8(final_name);
}

// Final SVG names of the output folder, sorted; none when the folder cannot be listed.
std::vector<std::string> final_names(const fs::path& final_dir, std::string& notice) {
  std::vector<std::string> names;
  try {
    names = list_svg_entries(final_dir);
  } catch (const std::exception& failure) {
    notice = std::string("成图目录无法读取：") + failure.what();
  }
  // Also gives the catalog's order for drawings taken from the folder, so their indices do not
  // depend on how the folder is listed.
  std::sort(names.begin(), names.end());
  return names;
}

// The intermediate SVG each final name comes from: the same name, or the name it takes in pinyin.
std::map<std::string, std::string> intermediate_by_final_name(const fs::path& intermediate_dir) {
  std::map<std::string, std::string> sources;
  std::vector<std::string> names;
  try {
    names = list_svg_entries(intermediate_dir);
  } catch (const std::exception&) {
    return sources;  // the intermediate form is then simply unknown
  }
  // Exact names go in first and emplace below never overwrites. If B's pinyin name is A and a file
  // A exists too, A stays its own source; if two files share a pinyin name, the first one listed
  // keeps it.
  for (const std::string& name : names) sources[name] = name;
  for (const std::string& name : names) sources.emplace(to_pinyin_filename(name), name);
  return sources;
}

PreviewDrawing drawing_from_final_svg(const PreviewFolders& folders, const std::string& final_name,
                                      const std::map<std::string, std::string>& sources) {
  PreviewDrawing drawing;
  drawing.name = final_name;
  const auto source = sources.find(final_name);
  // Without a source the final name stands in, so corrections are still looked up under it, while
  // set_forms gets an empty name and leaves the first two forms unknown.
  drawing.input_name = source == sources.end() ? final_name : source->second;
  set_forms(drawing, folders, source == sources.end() ? std::string() : source->second, final_name);
  read_final_form(drawing, /*with_marks=*/true);
  count_devices(drawing);
  return drawing;
}

PreviewDrawing drawing_from_report(const PreviewFolders& folders, ReportDrawing entry) {
  PreviewDrawing drawing;
  // The reader left no name of such an entry: nothing of it can be opened, and its marks are not shown.
  if (entry.unusable_name) {
    const std::string shown = shown_file_name(*entry.unusable_name);
    drawing.name = shown;
    drawing.failed = true;
    drawing.name_refused = true;
    drawing.error = "报告中的图纸名不合法: " + shown;
    return drawing;
  }
  drawing.name = entry.output.value_or(entry.file);
  drawing.input_name = entry.file;
  set_forms(drawing, folders, entry.file, entry.output.value_or(std::string()));
  drawing.marks = std::move(entry.marks);
  drawing.failed = entry.failed;
  drawing.error = std::move(entry.error);
  read_final_form(drawing, /*with_marks=*/false);
  count_devices(drawing);
  return drawing;
}

std::string fallback_notice(const std::string& cause) {
  return cause + "：标注取自成图自身的属性，设备类别未知。";
}

// Folds only `text`; the caller must pass the query already in lower case.
bool contains_folded(const std::string& text, const std::string& folded_query) {
  return !text.empty() && contains(to_lower_unicode(text), folded_query);
}

// A tag "P1" with id "e7" gives "P1  (e7)". A mark without a tag is shown by its id, so "e7" with
// "e7" stays "e7" and is not doubled.
std::string with_id(const std::string& shown, const std::string& id) {
  return id.empty() || shown == id ? shown : shown + "  (" + id + ")";
}

}  // namespace

PreviewCatalog load_preview_catalog(const PreviewFolders& folders) {
  PreviewCatalog catalog;
  const fs::path report_json = report::default_report_dir(folders.final_dir) / "report.json";
  std::optional<PreviewReport> report;
  if (path_exists(report_json)) {
    try {
      // If this throws, `report` stays empty and loading goes on as for a missing report; only the
      // notice differs.
      report = read_preview_report(report_json);
    } catch (const std::exception& failure) {
      catalog.notice = fallback_notice(failure.what());
    }
  } else {
    catalog.notice = fallback_notice("未找到运行报告 " + path_to_utf8(report_json));
  }

  std::string listing_notice;
  const std::vector<std::string> names = final_names(folders.final_dir, listing_notice);
  if (report) {
    catalog.from_report = true;
    std::vector<std::string> reported;
    for (ReportDrawing& entry : report->drawings) {
      // The output name is copied before the entry is moved from on the next line; the loop over
      // the folder needs it to tell which SVGs are already listed.
      if (entry.output) reported.push_back(*entry.output);
      catalog.drawings.push_back(drawing_from_report(folders, std::move(entry)));
    }
    // Final SVGs that the report does not name (left from an earlier run) are still shown.
    std::map<std::string, std::string> sources;
    for (const std::string& name : names) {
      if (std::find(reported.begin(), reported.end(), name) != reported.end()) continue;
      // Read only when an SVG the report does not name turns up, so a report that names them all
      // needs no look into the intermediate folder.
      if (sources.empty()) sources = intermediate_by_final_name(folders.intermediate_dir);
      catalog.drawings.push_back(drawing_from_final_svg(folders, name, sources));
    }
  } else {
    const std::map<std::string, std::string> sources = intermediate_by_final_name(folders.intermediate_dir);
    for (const std::string& name : names)
      catalog.drawings.push_back(drawing_from_final_svg(folders, name, sources));
  }
  // The folder's problem goes first, with any report notice on the line after it.
  if (!listing_notice.empty())
    catalog.notice = catalog.notice.empty() ? listing_notice : listing_notice + "\n" + catalog.notice;
  return catalog;
}

std::vector<size_t> visible_drawings(const PreviewCatalog& catalog, bool only_unresolved) {
  // With no pending corrections nothing counts as done, which gives the state as the run left it.
  return visible_drawings(drawing_progress(catalog, PendingCorrections()), only_unresolved);
}

std::vector<SearchHit> search_catalog(const PreviewCatalog& catalog, std::string_view query, size_t limit) {
  std::vector<SearchHit> hits;
  // Folded once here, in the same way as contains_folded folds each text.
  const std::string folded = to_lower_unicode(trim_unicode(query));
  if (folded.empty()) return hits;
  // Each loop tests the limit before adding, so a limit of 0 gives no hits, and within a drawing
  // the marks use up the limit before the texts.
  for (size_t d = 0; d < catalog.drawings.size() && hits.size() < limit; ++d) {
    const PreviewDrawing& drawing = catalog.drawings[d];
    for (size_t m = 0; m < drawing.marks.size() && hits.size() < limit; ++m) {
      const Mark& mark = drawing.marks[m];
      if (!contains_folded(mark.tag, folded) && !contains_folded(mark.id, folded)) continue;
      hits.push_back({d, m, std::string(mark_kind_label(mark.kind)),
                      with_id(mark.tag.empty() ? mark.id : mark.tag, mark.id), mark.box});
    }
    for (const DrawingText& text : drawing.texts) {
      if (hits.size() >= limit) break;
      if (!contains_folded(text.text, folded) && !contains_folded(text.id, folded)) continue;
      hits.push_back({d, std::nullopt, "文字", with_id(text.text, text.id), text.box});
    }
  }
  return hits;
}

}  // namespace corvane::preview
