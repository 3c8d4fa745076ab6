// Totals of a recorded run, the report folder's place and the texts shared by the report and the KPI cards.
#include "dcs_corvane/report/run_report.h"

#include <fmt/format.h>

#include <chrono>

#include "common/files.h"
#include "common/platform/local_time.h"

namespace corvane::report {
namespace {

// Reduces the recorded drawings of a run to one set of totals, and formats the time, count and
// percentage texts shown beside them. RunReport::totals picks the branch by step, counts successes
// and failures, then hands the same RunTotals to one of two helpers, which add to it. The step-2
// helper takes each drawing's tally from its spooled copy or has tally_drawing compute it from the
// records. Counters of the step that did not run stay zero.
void add_step1_totals(const RunReport& report, RunTotals& totals) {
  for (const Step1DrawingRecord& d : report.step1) {
    if (!d.ok) continue;
    for (const NativeKindCount& count : d.native_use.counts) {
      totals.native_found += count.found;
      totals.native_bound += count.bound;
    }
    totals.native_unbound += static_cast<int>(d.native_use.unbound.size());
    totals.devices_bound += d.devices;
    totals.telemetry_bound += d.telemetry;
    totals.bars_bound += d.bars;
    totals.jump_calls += d.jump_calls;
  }
  totals.unused_native_files = static_cast<int>(report.unused_native_files.size());
}

void add_step2_totals(const RunReport& report, RunTotals& totals) {
  for (const Step2DrawingRecord& d : report.step2) {
    if (!d.ok) continue;
    const InjectionResult& r = d.result;
    // The per-element records are emptied once a drawing is spooled, so counting them again would
    // give zeros; the tally saved with the spooled drawing stands in for them.
    const DrawingTally tally = d.spooled ? d.spooled->tally : tally_drawing(r);
    totals.devices += tally.devices;
    totals.tagged += r.valves_injected;
    totals.confirmed += tally.confirmed;
    totals.inferred += tally.inferred;
    totals.guessed += tally.guessed;
    totals.missing += tally.missing;
    totals.manual += tally.manual;
    totals.excluded += tally.excluded;
    totals.not_in_library += tally.not_in_library;
    totals.telemetry += r.telemetry_formatted;
    // Alarm texts are the tagged value texts that are not telemetry: 12 tagged texts with 9
    // telemetry fields formatted add 3.
    totals.alarm_texts += tally.value_texts - r.telemetry_formatted;
    totals.bars += r.bars_formatted;
    totals.padlocks += r.deleted_padlocks;
    totals.button_boxes += r.deleted_button_boxes;
    totals.triangles += r.deleted_triangles;
  }
  totals.missing_sheets = static_cast<int>(report.missing_sheets.size());
  totals.library_read_failures = static_cast<int>(report.library_read_failures.size());
}

}  // namespace

// Needs the per-element records still in place, so it has to run before they are freed.
DrawingTally tally_drawing(const InjectionResult& result) {
  DrawingTally tally;
  tally.devices = static_cast<int>(result.devices.size());
  for (const ValueTextRecord& text : result.value_texts) {
    if (!text.tag.empty()) ++tally.value_texts;
  }
  for (const DeviceRecord& device : result.devices) {
    switch (device.confidence) {
      case ResolutionConfidence::kConfirmed:
        ++tally.confirmed;
        break;
      case ResolutionConfidence::kInferred:
        ++tally.inferred;
        break;
      case ResolutionConfidence::kGuessed:
        ++tally.guessed;
        break;
      case ResolutionConfidence::kMissing:
        ++tally.missing;
        break;
      case ResolutionConfidence::kManual:
        ++tally.manual;
        break;
      case ResolutionConfidence::kExcluded:
        ++tally.excluded;
        break;
    }
    if (device.in_library == false) ++tally.not_in_library;
  }
  // Telemetry fields and bars marked as no device count among the excluded too.
  for (const ValueTextRecord& text : result.value_texts) {
    // These add to excluded but not to devices, so the class counts of a drawing can sum to more
    // than its device count.
    if (text.automatic && text.tag.empty()) ++tally.excluded;
  }
  for (const BarRecord& bar : result.bars) {
    if (bar.automatic && bar.tag.empty()) ++tally.excluded;
  }
  return tally;
}

// Copies the id and tag, so the outcomes stay usable after the device records are emptied.
std::vector<DeviceOutcome> device_outcomes(const InjectionResult& result) {
  std::vector<DeviceOutcome> outcomes;
  outcomes.reserve(result.devices.size());
  for (const DeviceRecord& device : result.devices) {
    outcomes.push_back({device.id, device.tag, std::string(confidence_name(device.confidence))});
  }
  return outcomes;
}

RunTotals RunReport::totals() const {
  RunTotals totals;
  // Generic because the two steps keep different record types; it relies only on both having an ok
  // flag.
  auto count = [&totals](const auto& drawings) {
    totals.drawings = static_cast<int>(drawings.size());
    for (const auto& d : drawings) ++(d.ok ? totals.succeeded : totals.failed);
  };
  if (step == Step::kStep1) {
    count(step1);
    add_step1_totals(*this, totals);
  } else {
    count(step2);
    add_step2_totals(*this, totals);
  }
  return totals;
}

std::string local_time_text() {
  const std::tm local = platform::local_time(std::chrono::system_clock::now());
  // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

std::string thousands_text(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  // Works from the right, so an inserted comma never shifts the positions still to come: 1234567
  // becomes 1234,567, then 1,234,567. Stopping at three digits or fewer avoids a leading comma and
  // keeps the unsigned index from wrapping.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return n < 0 ? "-" + digits : digits;
}

std::string bind_rate_text(const RunTotals& totals) {
  if (totals.native_found == 0) return "—";
  // Multiplying by 100.0 first makes the division floating-point: 398 of 400 gives 99.50%.
  // Rounding can show 100.00% with objects still unbound, as for 29999 of 30000.
  return fmt::format("{:.2f}%", 100.0 * totals.native_bound / totals.native_found);
}

}  // namespace corvane::report
