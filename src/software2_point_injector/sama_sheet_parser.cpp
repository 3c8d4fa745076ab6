// Function blocks of a SAMA sheet and how they enter the pin map.
#include "software2_point_injector/sama_sheet_parser.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/files.h"
#include "common/gbk.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/kks_base.h"
#include "software2_point_injector/resolution_memo.h"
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

// The blocks of one sheet file that enter the pin map, with their keys in registration order.
void parse_sheet_file(ParsedSheetFile& file, const std::string& file_dom) {
  std::string text;
  try {
    text = decode_gbk(read_file_bytes(path_from_utf8(file.path)));
  } catch (const std::exception& e) {
    file.readable = false;
    file.read_error = e.what();
    return;
  }
  for (FunctionBlock& block : read_function_blocks(text)) {
    const std::string lower_type = to_lower_unicode(block.utype);
    if (!contains_any(lower_type, {"motor", "mov", "smov", "breaker", "valve", "pump", "fan"})) continue;
    const std::string pin = state_pin(block, lower_type);
    if (pin.empty()) continue;

    ParsedBlock& parsed = file.blocks.emplace_back();
    auto entry = std::make_shared<SamaPinEntry>();
    entry->pin = pin;
    parsed.upper_pin = to_upper_unicode(pin);
    entry->ptype = "switch";
    entry->utype = block.utype;
    entry->bname = trim_unicode(block.pin("Name"));
    entry->dom = file_dom;
    entry->file = file.path;

    // Ordinary keys: the first block keeps a key, except against a block of the target domain.
    auto first_wins = [&parsed](std::string key) { parsed.keys.push_back({std::move(key), false}); };
    const std::string output = to_upper_unicode(trim_unicode(block.pin("AlgStOut")));
    const std::string second = to_upper_unicode(trim_unicode(block.pin("OutGp2")));
    const std::string name = to_upper_unicode(entry->bname);
    if (!file_dom.empty()) {
      const std::string n = std::to_string(std::stoi(file_dom));
      for (const std::string* part : {&output, &name}) {
        if (part->empty()) continue;
        first_wins(file_dom + "_" + *part);
        first_wins("COM" + n + ":" + *part);
        first_wins("UNIT" + n + ":" + *part);
      }
    }
    for (const std::string* part : {&output, &second, &name}) {
      if (!part->empty()) first_wins(*part);
    }

    // Command pins: the last block read wins.
    for (std::string_view cmd : {"StartCmd", "OpenCmd", "OnCmd"}) {
      const std::string value = trim_unicode(block.pin(cmd));
      if (value.empty()) continue;
      const std::string point = remove_domain_prefix(value);
      if (point.empty()) continue;
      parsed.keys.push_back({to_upper_unicode(point), true});
      const std::string base = kks_base(point);
      if (!base.empty()) parsed.keys.push_back({to_upper_ascii(base), true});
    }

    const std::string base = kks_base(pin);
    if (!base.empty()) first_wins(to_upper_ascii(base));
    // Moved last: every pin of the block has been read above.
    entry->raw_pins = std::move(block.pins);
    parsed.entry = std::move(entry);
  }
}

}  // namespace

ParsedSheet parse_sheet(const std::unordered_map<std::string, std::vector<std::string>>& gbp_map, int drop,
                        int sheet, const std::string& target_dom) {
  ParsedSheet parsed;
  for (std::string& path : sheet_files(gbp_map, drop, sheet, target_dom)) {
    ParsedSheetFile& file = parsed.files.emplace_back();
    file.path = std::move(path);
    const std::string file_dom = sama_file_domain(file_name_of(file.path));
    file.from_target = !target_dom.empty() && target_dom == file_dom;
    parse_sheet_file(file, file_dom);
  }
  return parsed;
}

void DcsPointInjector::parse_sama_sheet_blocks(int drop, int sheet, const std::string& target_dom) {
  // Marked before any read: a sheet that fails half-way is not tried again for this triple.
  // (Looked up before inserting: nearly every call finds the sheet parsed already.)
  SheetTriple parsed_key(drop, sheet, target_dom);
  if (sama_parsed_sheets.count(parsed_key) != 0) return;
  sama_parsed_sheets.insert(parsed_key);

  // The sheet as a loading thread parsed it ahead, or parsed here.
  const std::shared_ptr<OnceValue<ParsedSheet>> ahead = take_sheet_parsed_ahead(parsed_key);
  std::optional<ParsedSheet> here;
  auto parse = [&] { return parse_sheet(sama_gbp_map, drop, sheet, target_dom); };
  const ParsedSheet& parsed = ahead ? ahead->get(parse) : here.emplace(parse());

  if (parsed.files.empty()) {
    const std::pair<int, int> missing(drop, sheet);
    if (std::find(sama_missing_sheets.begin(), sama_missing_sheets.end(), missing) ==
        sama_missing_sheets.end()) {
      sama_missing_sheets.push_back(missing);
    }
  }
  for (const ParsedSheetFile& file : parsed.files) {
    if (!file.readable) {
      // The rest of the sheet's files are still read; the run says which files failed.
      read_failures_->note(file.path, file.read_error);
      continue;
    }
    for (const ParsedBlock& block : file.blocks) {
      pin_points_.insert(block.upper_pin);
      for (const ParsedBlock::Key& key : block.keys) {
        if (key.replace) {
          sama_pin_map[key.key] = block.entry;
          continue;
        }
        auto [it, inserted] = sama_pin_map.try_emplace(key.key, block.entry);
        if (!inserted && file.from_target) it->second = block.entry;
      }
    }
  }
  // A loading thread made it: it is freed on another thread, with the drawing under way.
  if (ahead) spent_.push_back(ahead);
}

std::shared_ptr<OnceValue<ParsedSheet>> DcsPointInjector::take_sheet_parsed_ahead(const SheetTriple& triple) {
  std::lock_guard lock(ahead_->sheets_mutex);
  auto [it, inserted] = ahead_->sheets.try_emplace(triple);
  return std::exchange(it->second, nullptr);
}

std::shared_ptr<const ParsedSheet> DcsPointInjector::parse_sheet_ahead(const SheetTriple& triple) const {
  std::shared_ptr<OnceValue<ParsedSheet>> slot;
  {
    std::lock_guard lock(ahead_->sheets_mutex);
    auto [it, inserted] = ahead_->sheets.try_emplace(triple);
    if (!inserted) {
      // Parsed ahead by another thread, or merged already (null).
      if (!it->second) return nullptr;
      slot = it->second;
    } else {
      slot = it->second = std::make_shared<OnceValue<ParsedSheet>>();
    }
  }
  const ParsedSheet& parsed = slot->get([&] {
    return parse_sheet(sama_gbp_map, std::get<0>(triple), std::get<1>(triple), std::get<2>(triple));
  });
  return std::shared_ptr<const ParsedSheet>(slot, &parsed);
}

}  // namespace corvane
