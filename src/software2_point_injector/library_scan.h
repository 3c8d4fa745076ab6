// The library scan's memory: what one run has already learnt from each library file.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/resolution_memo.h"

namespace corvane {

// The candidate words of a file's bytes, in file order: runs of 4 to 40 name bytes that have the
// shape of a KKS point name.
std::vector<std::string> scan_candidate_words(std::string_view bytes);

// The library files and their words as far as one run has read them. The library does not
// change during a run, so a file's words and a sheet candidate's file list are worked out once, by
// whichever thread needs them first.
struct DcsPointInjector::ScanMemo {
  bool enabled = true;
  std::mutex mutex;  // guards the two maps; their values are worked out outside it
  // Candidate words per file path; nullopt when the file could not be read.
  std::unordered_map<std::string, std::shared_ptr<OnceValue<std::optional<std::vector<std::string>>>>>
      words_by_file;
  // File list per sheet candidate (drop text, sheet text), before the domain preference.
  std::map<std::pair<std::string, std::string>, std::shared_ptr<OnceValue<std::vector<std::string>>>>
      files_by_sheet;
};

}  // namespace corvane
