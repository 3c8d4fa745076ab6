// The correction table of a step-2 run: before the run, the log line, and the report's account.
#include "dcs_corvane/run/run_corrections.h"

#include <fmt/format.h>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "dcs_corvane/corrections/manual_tags.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/run/run_failure.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

// Finds, reads and accounts for the correction table of a step-2 run. correction_table_usable
// chains lookup, reading and failure reporting as a trial whose result is dropped.
// read_run_corrections yields both the raw rows, which the log line and the report use, and the
// corrections built from them. Afterwards corrected_element_ids gives one id set per drawing, and
// summarize_corrections looks these up by drawing index, so its two vectors must share one order.
std::optional<std::filesystem::path> correction_table_for(const std::optional<std::string>& named,
                                                          const std::filesystem::path& output_dir) {
  // Returned without an existence check, so a named table that is missing fails in
  // read_run_corrections instead of counting as no table.
  if (named) return path_from_utf8(*named);
  if (output_dir.empty()) return std::nullopt;
  std::filesystem::path beside = report::default_overrides_file(output_dir);
  if (!path_exists(beside)) return std::nullopt;
  return beside;
}

RunCorrections read_run_corrections(const std::filesystem::path& file, const std::string& settings_prefix) {
  if (!path_exists(file)) throw CorvaneError(fmt::format("人工修正表 {} 不存在", path_to_utf8(file)));
  RunCorrections run;
  run.table = read_correction_table(file);
  run.corrections = std::make_shared<const ManualCorrections>(
      build_manual_corrections(run.table, normalize_unit_prefix(settings_prefix)));
  return run;
}

void report_unusable_correction_table(RunView& view, const std::filesystem::path& file,
                                      const std::exception& failure) {
  // Tested first, because the branch below would blame the table for exhausted memory.
  if (is_out_of_memory(failure)) {
    const std::string text = out_of_memory_text("读取人工修正表 " + path_to_utf8(file));
    view.log(Step::kStep2, fmt::format("[错误] {}，步骤 2 未开始", text));
    view.set_status("步骤 2 错误: 内存不足");
    view.show_error("内存不足", text + "\n\n步骤 2 未开始，没有写入任何文件。");
    return;
  }
  const std::string message = failure.what();
  view.log(Step::kStep2, fmt::format("[错误] 人工修正表有误，步骤 2 未开始: {}", message));
  view.set_status("步骤 2 错误: 人工修正表有误");
  view.show_error("人工修正表有误",
                  fmt::format("{}\n\n步骤 2 未开始，没有写入任何文件。请改正修正表后重新运行。", message));
}

bool correction_table_usable(RunView& view) {
  const Settings settings = view.current_settings();
  const std::optional<std::filesystem::path> file =
      correction_table_for(view.correction_table_file(), path_from_utf8(settings.sw2_out_dir));
  // Having no table is no error.
  if (!file) return true;
  try {
    // Only whether this throws matters here.
    read_run_corrections(*file, trim_unicode(settings.sw2_prefix));
    return true;
  } catch (const std::exception& e) {
    report_unusable_correction_table(view, *file, e);
    return false;
  }
}

std::string corrections_read_line(const RunCorrections& run_corrections) {
  return fmt::format("已读取人工修正表 {}: {} 条", path_to_utf8(run_corrections.table.file),
                     run_corrections.table.rows.size());
}

std::unordered_set<std::string> corrected_element_ids(const InjectionResult& result) {
  // A set, so an id that occurs on several corrected elements of the drawing counts once.
  std::unordered_set<std::string> ids;
  for (const DeviceRecord& device : result.devices) {
    if (device.automatic) ids.insert(device.id);
  }
  for (const ValueTextRecord& text : result.value_texts) {
    if (text.automatic) ids.insert(text.id);
  }
  for (const BarRecord& bar : result.bars) {
    if (bar.automatic) ids.insert(bar.id);
  }
  return ids;
}

report::OverridesSummary summarize_corrections(
    const RunCorrections& run_corrections, const std::vector<report::Step2DrawingRecord>& drawings,
    const std::vector<std::unordered_set<std::string>>& corrected_ids) {
  report::OverridesSummary summary;
  summary.file = path_to_utf8(run_corrections.table.file);
  summary.rows = static_cast<int>(run_corrections.table.rows.size());
  // Counts distinct ids per drawing, not table rows: sets {a, b} and {a} add up to 3.
  for (const std::unordered_set<std::string>& ids : corrected_ids)
    summary.applied += static_cast<int>(ids.size());
  for (const CorrectionRow& row : run_corrections.table.rows) {
    const report::Step2DrawingRecord* drawing = nullptr;
    size_t index = 0;
    // Stops at the first drawing the row names; later matches are not considered.
    for (size_t i = 0; i < drawings.size() && drawing == nullptr; ++i) {
      if (names_drawing(row.drawing, drawings[i].file)) {
        drawing = &drawings[i];
        index = i;
      }
    }
    std::string reason;
    // The order matters: `index` means something only once a drawing was found, and a failed
    // drawing is reported as such before its ids are looked at. The size check covers a
    // `corrected_ids` shorter than `drawings`.
    if (drawing == nullptr) {
      reason = "本次运行中没有这张图纸";
    } else if (!drawing->ok) {
      reason = "这张图纸本次转换失败";
    } else if (index >= corrected_ids.size() || corrected_ids[index].count(row.id) == 0) {
      reason = "图纸中没有这个 id 的设备、模拟量或棒图";
    }
    // An empty reason means a correction reached the row's id, so the row is left out of the
    // unused list.
    if (!reason.empty()) summary.unused.push_back({row.line, row.drawing, row.id, std::move(reason)});
  }
  return summary;
}

}  // namespace corvane
