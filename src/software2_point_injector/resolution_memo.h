// What a run works out ahead of the resolution's turn: sheets parsed and resolution plans, shared by the
// threads that load drawings and the thread that resolves them in file order.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/sama_sheet_parser.h"

namespace corvane {

// A value worked out once by whichever thread asks first; later askers wait for it.
template <typename T>
class OnceValue {
 public:
  template <typename Make>
  const T& get(Make&& make) {
    std::call_once(once_, [&] { value_.emplace(make()); });
    return *value_;
  }

 private:
  std::once_flag once_;
  std::optional<T> value_;
};

struct DcsPointInjector::AheadMemo {
  std::mutex sheets_mutex;
  // Sheets parsed ahead by (drop, sheet, target domain). A null slot marks a sheet that the resolution
  // has merged into the pin map, or is merging: it is never parsed ahead again.
  std::map<SheetTriple, std::shared_ptr<OnceValue<ParsedSheet>>> sheets;

  // Guards `plans` and `answered`.
  std::mutex plans_mutex;
  // Plans of the combinations not resolved yet, by cache key.
  std::unordered_map<std::string, std::shared_ptr<OnceValue<ResolutionPlan>>> plans;
  // The keys of the resolution cache as far as the resolution has published them (after each drawing):
  // views of the cache's own keys, which never change or go while the injector lives. A loading thread
  // plans no combination found here; one cached but not published yet is planned in vain, no harm.
  std::unordered_set<std::string_view> answered;
};

}  // namespace corvane
