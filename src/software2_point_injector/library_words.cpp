// Every KKS-shaped word of the library files.
#include "software2_point_injector/library_words.h"

#include "common/files.h"
#include "common/text.h"
#include "software2_point_injector/library_scan.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

LibraryWords LibraryWords::read(const std::vector<std::string>& paths, LibraryReadFailures* failures) {
  LibraryWords index;
  for (const std::string& path : paths) {
    try {
      for (std::string& word : scan_candidate_words(read_file_bytes(path_from_utf8(path)))) {
        index.words_.insert(to_upper_ascii(word));
      }
    } catch (const std::exception& e) {
      // An unreadable file adds no word, as in the library scan.
      if (failures) failures->note(path, e.what());
    }
  }
  return index;
}

bool LibraryWords::contains(std::string_view point_name) const {
  return !point_name.empty() && words_.count(to_upper_ascii(point_name)) != 0;
}

void mark_tags_in_library(std::vector<DeviceRecord>& devices, const LibraryWords& words,
                          std::string_view unit_prefix) {
  for (DeviceRecord& device : devices) {
    if (device.tag.empty()) continue;
    // The pin map flag decides first, and the word lookup runs only without it.
    device.in_library = device.in_pin_map || words.contains(point_name_of(unit_prefix, device.tag));
  }
}

}  // namespace corvane
