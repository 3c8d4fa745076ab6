// Function blocks of a SAMA sheet and how they enter the pin map.
#include "software2_point_injector/sama_sheet_parser.h"

#include <algorithm>

#include "common/files.h"
#include "common/gbk.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/kks_base.h"
#include "software2_point_injector/sama_file_names.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

const std::string& FunctionBlock::pin(std::string_view name) const {
  static const std::string empty;
  for (const auto& [key, value] : pins) {
    if (key == name) return value;
  }
  return empty;
}

std::vector<std::pair<std::string, std::string>> read_pin_records(std::string_view udefpros) {
  static const Regex record(R"(\[([A-Za-z0-9_]+)@[^@]*@@\d*@@([^@]+)@)", Regex::kUnicode);
  std::vector<std::pair<std::string, std::string>> pins;
  for (const RegexMatch& m : record.find_all(udefpros)) {
    std::string name(m.group(1));
    auto it = std::find_if(pins.begin(), pins.end(), [&](const auto& p) { return p.first == name; });
    if (it != pins.end()) {
      it->second = std::string(m.group(2));
    } else {
      pins.emplace_back(std::move(name), std::string(m.group(2)));
    }
  }
  return pins;
}

std::vector<FunctionBlock> read_function_blocks(std::string_view text) {
  static const Regex opening(R"(<itemGroup\s+([^>]*)>)", Regex::kUnicode);
  static const Regex utype(R"re(utype="([^"]+)")re", Regex::kUnicode);
  static const Regex udefpros(R"re(udefpros="([^"]*)")re", Regex::kUnicode);
  std::vector<FunctionBlock> blocks;
  for (const RegexMatch& m : opening.find_all(text)) {
    const std::string_view attrs = m.group(1);
    auto type = utype.search(attrs);
    if (!type) continue;
    auto props = udefpros.search(attrs);
    if (!props) continue;
    blocks.push_back({std::string(type->group(1)), read_pin_records(props->group(1))});
  }
  return blocks;
}

namespace {

// The point name of the pin that reports the device's state, by block kind; "" for none.
std::string state_pin(const FunctionBlock& block, const std::string& lower_type) {
  std::string_view pin_name;
  if (contains(lower_type, "motor")) {
    pin_name = "Running";
  } else if (contains_any(lower_type, {"mov", "smov", "valve"})) {
    pin_name = "WideOpen";
  } else if (contains(lower_type, "breaker")) {
    pin_name = "BreakerOn";
  } else {
    return {};
  }
  return remove_domain_prefix(trim_unicode(block.pin(pin_name)));
}

// Files of one sheet in a fixed order: lookup keys in order, within a key the walk's order (names
// sorted per folder), each file once; narrowed to the target domain's files when any fits. The
// order decides which block keeps an ordinary key and which block a command key ends with.
std::vector<std::string> sheet_files(const std::unordered_map<std::string, std::vector<std::string>>& gbp_map,
                                     int drop, int sheet, const std::string& target_dom) {
  std::vector<std::string> files;
  for (const std::string& key : sheet_lookup_keys(drop, sheet)) {
    auto it = gbp_map.find(key);
    if (it == gbp_map.end()) continue;
    for (const std::string& path : it->second) {
      if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    }
  }
  if (target_dom.empty()) return files;
  std::vector<std::string> in_domain;
  for (const std::string& path : files) {
    if (contains(file_name_of(path), "SAMA" + target_dom) ||
        contains(to_lower_unicode(drop_invalid_utf8(path)), "domain" + target_dom)) {
      in_domain.push_back(path);
    }
  }
  return in_domain.empty() ? files : in_domain;
}

}  // namespace

void DcsPointInjector::parse_sama_sheet_blocks(int drop, int sheet, const std::string& target_dom) {
  // Marked before any read: a sheet that fails half-way is not tried again for this triple.
  // (Looked up before inserting: nearly every call finds the sheet parsed already.)
  std::tuple<int, int, std::string> parsed_key(drop, sheet, target_dom);
  if (sama_parsed_sheets.count(parsed_key) != 0) return;
  sama_parsed_sheets.insert(std::move(parsed_key));

  const std::vector<std::string> files = sheet_files(sama_gbp_map, drop, sheet, target_dom);
  if (files.empty()) {
    const std::pair<int, int> missing(drop, sheet);
    if (std::find(sama_missing_sheets.begin(), sama_missing_sheets.end(), missing) ==
        sama_missing_sheets.end()) {
      sama_missing_sheets.push_back(missing);
    }
  }
  for (const std::string& path : files) {
    const std::string file_dom = sama_file_domain(file_name_of(path));
    const bool from_target = !target_dom.empty() && target_dom == file_dom;
    std::string text;
    try {
      text = decode_gbk(read_file_bytes(path_from_utf8(path)));
    } catch (const std::exception& e) {
      // The rest of the sheet's files are still read; the run says which files failed.
      read_failures_->note(path, e.what());
      continue;
    }

    // Ordinary keys: the first block keeps a key, except against a block of the target domain.
    auto store_first = [&](std::string key, const std::shared_ptr<SamaPinEntry>& entry) {
      auto [it, inserted] = sama_pin_map.try_emplace(std::move(key), entry);
      if (!inserted && from_target) it->second = entry;
    };

    for (FunctionBlock& block : read_function_blocks(text)) {
      const std::string lower_type = to_lower_unicode(block.utype);
      if (!contains_any(lower_type, {"motor", "mov", "smov", "breaker", "valve", "pump", "fan"})) continue;
      const std::string pin = state_pin(block, lower_type);
      if (pin.empty()) continue;

      auto entry = std::make_shared<SamaPinEntry>();
      entry->pin = pin;
      pin_points_.insert(to_upper_unicode(pin));
      entry->ptype = "switch";
      entry->utype = block.utype;
      entry->bname = trim_unicode(block.pin("Name"));
      entry->dom = file_dom;
      entry->file = path;

      const std::string output = to_upper_unicode(trim_unicode(block.pin("AlgStOut")));
      const std::string second = to_upper_unicode(trim_unicode(block.pin("OutGp2")));
      const std::string name = to_upper_unicode(entry->bname);
      if (!file_dom.empty()) {
        const std::string n = std::to_string(std::stoi(file_dom));
        for (const std::string* part : {&output, &name}) {
          if (part->empty()) continue;
          store_first(file_dom + "_" + *part, entry);
          store_first("COM" + n + ":" + *part, entry);
          store_first("UNIT" + n + ":" + *part, entry);
        }
      }
      for (const std::string* part : {&output, &second, &name}) {
        if (!part->empty()) store_first(*part, entry);
      }

      // Command pins: the last block read wins.
      for (std::string_view cmd : {"StartCmd", "OpenCmd", "OnCmd"}) {
        const std::string value = trim_unicode(block.pin(cmd));
        if (value.empty()) continue;
        const std::string point = remove_domain_prefix(value);
        if (point.empty()) continue;
        sama_pin_map[to_upper_unicode(point)] = entry;
        const std::string base = kks_base(point);
        if (!base.empty()) sama_pin_map[to_upper_ascii(base)] = entry;
      }

      const std::string base = kks_base(pin);
      if (!base.empty()) store_first(to_upper_ascii(base), entry);
      // Moved last: every pin of the block has been read above.
      entry->raw_pins = std::move(block.pins);
    }
  }
}

}  // namespace corvane
