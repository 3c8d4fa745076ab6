// Construction of the injector: unit prefix, empty caches and the library index.
#include "software2_point_injector/dcs_point_injector.h"

#include "software2_point_injector/library_scan.h"
#include "software2_point_injector/resolution_memo.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

DcsPointInjector::DcsPointInjector(std::string sama_root_dir, std::optional<std::string> prefix)
    : sama_root(std::move(sama_root_dir)),
      custom_prefix(normalize_unit_prefix(prefix)),
      scan_memo_(std::make_shared<ScanMemo>()),
      ahead_(std::make_shared<AheadMemo>()),
      read_failures_(std::make_shared<LibraryReadFailures>()) {
  _index_sama();
}

}  // namespace corvane
