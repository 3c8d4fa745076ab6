// Every KKS-shaped word of the library files, to tell whether a point name stands in the library.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "software2_point_injector/injection_result.h"
#include "software2_point_injector/library_read_failures.h"

namespace corvane {

// The candidate words of the library scan over a set of library files, upper-cased.
class LibraryWords {
 public:
  // Reads every file of `paths` and keeps its candidate words; unreadable files are skipped and, with
  // `failures`, noted there.
  static LibraryWords read(const std::vector<std::string>& paths, LibraryReadFailures* failures = nullptr);

  // Whether `point_name` stands as a whole candidate word in some file (ASCII case ignored).
  bool contains(std::string_view point_name) const;

  size_t size() const { return words_.size(); }

 private:
  std::unordered_set<std::string> words_;
};

// Sets `in_library` of every tagged device: its point name (the tag without `unit_prefix`) was in the pin
// map when it was resolved, or stands as a word in the library.
void mark_tags_in_library(std::vector<DeviceRecord>& devices, const LibraryWords& words,
                          std::string_view unit_prefix);

}  // namespace corvane
