// Step 2: intermediate SVGs in, final SVGs out, point tags resolved through the SAMA library.
#pragma once

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/element.h"
#include "software2_point_injector/injection_result.h"
#include "software2_point_injector/injection_stages.h"
#include "software2_point_injector/library_read_failures.h"
#include "software2_point_injector/manual_corrections.h"
#include "software2_point_injector/sama_pin_entry.h"

namespace corvane {

template <typename T>
class OnceValue;

// A map from key to a list of paths that iterates its keys in first-registration order.
class OrderedPathIndex {
 public:
  // Appends `path` to the list under `key`, registering the key on first use.
  void add(const std::string& key, const std::string& path);
  // The list under `key`, or nullptr.
  const std::vector<std::string>* find(const std::string& key) const;
  // Keys in first-registration order.
  const std::vector<std::string>& keys() const { return keys_; }
  size_t size() const { return keys_.size(); }
  // Number of distinct paths over all lists.
  size_t distinct_path_count() const;
  // The distinct paths over all lists, each at its first place in key order.
  std::vector<std::string> distinct_paths() const;
  // Positions in keys() of the keys that contain `part`, ascending.
  std::vector<size_t> keys_containing(std::string_view part) const;

 private:
  std::vector<std::string> keys_;
  // All keys in order, each ended by a NUL, so that one substring search covers every key.
  std::string joined_keys_;
  std::vector<size_t> key_starts_;
  std::unordered_map<std::string, std::vector<std::string>> lists_;
};

// The values worked out once per resolve_sama call, handed to the library scan.
struct ResolutionContext {
  std::string raw_tag, raw_scpt, popup, dev_name, raw_anim, raw_domain, gbp_udef, default_domain;
  std::string full_info;
  std::string target_dom;
  std::string kks_code;
  bool is_breaker = false;
  bool is_motor = false;
  bool is_modulating = false;
  std::string resolved_type;
};

// What the library scan or the script fallbacks found: a bare point name and a device type.
struct FallbackTag {
  std::string tag;
  std::string type;
  std::string stage;  // how it was found, for diagnosis (file and tier, or script fallback)
};

// A resolution with the stage that decided it, for diagnosis.
struct ResolutionTrace {
  std::string tag;
  std::string type;
  // The stage that first found the answer (also for a cache hit): "fast path", "pin map (key K)",
  // "library scan (...)", "script fallback (...)", "raw tag", "KKS code" or "nothing".
  std::string stage;
};

// The arguments of one sheet parse: drop, sheet, target domain.
using SheetTriple = std::tuple<int, int, std::string>;

struct ParsedSheet;

// The part of one resolution that depends only on its arguments, the unit prefix and the library, not on
// what the run has parsed or cached before it: any thread may work it out ahead of the resolution's turn,
// which then only does what depends on the run's order (the cache, the merging of sheets into the pin
// map, the pin-map lookup).
struct ResolutionPlan {
  std::string cache_key;
  ResolutionContext ctx;
  std::optional<ResolutionTrace> fast_path;  // the answer when the raw tag names a state point
  std::vector<SheetTriple> sheets;           // parsed into the pin map before it is consulted, in order
  std::vector<std::string> pin_keys;         // pin-map keys, tried in order
  std::string scan_dom;                      // the drawing's domain, which the library scan prefers
  // The answer of the library scan and the later fallbacks, when worked out ahead; without it the
  // resolution works it out when the pin map has no answer.
  std::optional<ResolutionTrace> without_pin_map;
};

// A drawing read ahead of its turn, with the stages of the pass that need no injector state already
// run (ids, domain number, clean-up, value texts, bars, the reading of its devices), or the failure
// of those kept for its turn.
struct LoadedDrawing {
  std::string in_svg_path;
  std::optional<Document> document;
  bool domain_known = false;  // the domain number was found (before any clean-up failure)
  std::string domain;
  int deleted_padlocks = 0;
  int deleted_button_boxes = 0;
  int deleted_triangles = 0;
  int telemetry_formatted = 0;
  int bars_formatted = 0;
  std::vector<ValueTextRecord> value_texts;
  std::vector<BarRecord> bars;
  std::string view_box, width, height;  // the root's, as written
  DevicePlan devices;
  // The output name in pinyin, worked out ahead for `out_file_name` (the name the run will ask for).
  std::string out_file_name;
  std::string pinyin_out_file_name;
  std::exception_ptr failure;
};

// A drawing whose devices are resolved and that waits to be finished and written.
struct TransformedDrawing {
  std::string in_svg_path;
  std::filesystem::path out_path;
  std::string output_key;  // the name under which the written output is remembered
  Document document;
  DevicePlan devices;              // resolved, still to be written into the document
  bool pinyin_jump_calls = false;  // jump calls still to be rewritten in pinyin
  InjectionResult result;
  // What the resolution of this drawing is done with (sheets parsed ahead), freed with the drawing.
  std::vector<std::shared_ptr<const void>> spent;
};

// Whether `sama_root` names a folder whose entries can be listed: a library that can be indexed. An empty
// text names none.
bool sama_library_listable(const std::string& sama_root);

// One injector serves one batch run; its library indexes and caches live for the run.
class DcsPointInjector {
 public:
  // Normalises the unit prefix and indexes the library below `sama_root` by file name.
  // Without a prefix argument the unit prefix is "DCS03."; an empty or absent (nullopt) one means none.
  explicit DcsPointInjector(std::string sama_root_dir = "",
                            std::optional<std::string> prefix = std::string("DCS03."));

  // Turns one intermediate SVG into one final SVG. Throws CorvaneError; writes nothing then.
  InjectionResult process_svg(const std::string& in_svg_path, const std::string& out_svg_path,
                              bool use_pinyin = false);

  // process_svg in three stages, so that a batch can load and write on other threads while the
  // resolution, with the injector's order-dependent caches, runs on one thread in file order.
  // Stage 1, on any thread (it reads only the unit prefix): reads and parses the input, normalises
  // ids, finds the domain number, cleans the display up, formats value texts and bars and reads the
  // devices off the drawing; never throws, keeps the failure instead.
  LoadedDrawing load_drawing(const std::string& in_svg_path) const;
  // Stage 1b, on any thread, for a run that loads several drawings at once: works out ahead the parts of
  // the drawing's resolutions that do not depend on the run's order (plans, sheets parsed, the library
  // scan), and the pinyin form of the output name. The answers stay those of a run without it.
  void prepare_ahead(LoadedDrawing& loaded, const std::string& out_svg_path) const;
  // Stage 2, in file order: checks the output name, then resolves the devices. Throws CorvaneError.
  TransformedDrawing transform_drawing(LoadedDrawing loaded, const std::string& out_svg_path,
                                       bool use_pinyin);
  // Stage 3a, on any thread: writes the devices' scripts and styles, rewrites jump calls, strips the
  // intermediate attributes and writes the final SVG whole. Throws CorvaneError naming the input.
  static void write_drawing(TransformedDrawing& drawing);
  // Stage 3b, in file order after a successful write: remembers the output name, hands the result over.
  InjectionResult commit_drawing(TransformedDrawing& drawing);
  // The name under which the output of a drawing would be remembered (for ordering pending writes).
  static std::string planned_output_key(const std::string& out_svg_path, bool use_pinyin,
                                        const LoadedDrawing* loaded = nullptr);

  // The full point tag for a candidate name under the unit prefix, or "" when rejected.
  std::string format_full_tag(std::string_view tag) const;

  // Point tag and device type ("modulating", "switch", "motor") of one annotated device.
  std::pair<std::string, std::string> resolve_sama(const std::string& raw_tag, const std::string& raw_scpt,
                                                   const std::string& popup, const std::string& dev_name,
                                                   const std::string& raw_anim = "",
                                                   const std::string& raw_domain = "",
                                                   const std::string& gbp_udef = "",
                                                   const std::string& default_domain = "");
  // The same, with the stage that decided it.
  ResolutionTrace resolve_sama_traced(const std::string& raw_tag, const std::string& raw_scpt,
                                      const std::string& popup, const std::string& dev_name,
                                      const std::string& raw_anim = "", const std::string& raw_domain = "",
                                      const std::string& gbp_udef = "",
                                      const std::string& default_domain = "");

  // The resolution cache's key of one argument combination (with the unit prefix).
  std::string resolution_key(const DeviceAnnotations& a) const;
  // Works out the order-free part of a resolution; any thread. With `ahead`, also parses the sheets it
  // names into the run's memo and works out the fallbacks' answer unless the pin map is sure to answer.
  ResolutionPlan plan_resolution(std::string key, const DeviceAnnotations& a, const std::string& scan_dom,
                                 bool ahead) const;
  // Resolves a planned combination in the run's order: cache, fast path, sheets, pin map, fallbacks.
  ResolutionTrace resolve_planned(const ResolutionPlan& plan);
  // Resolves a device whose key (and plan, when it was not cached then) a loading thread worked out.
  ResolutionTrace resolve_prepared(const std::string& key, const ResolutionPlan* plan,
                                   const DeviceAnnotations& a);
  // Works out ahead the plans of the drawing's devices whose combination is not cached yet; any thread.
  void plan_device_resolutions(DevicePlan& plan, const std::string& drawing_dom) const;
  // After a drawing's resolution: shows the loading threads the answers cached since the last drawing,
  // and drops the plans of the drawing's devices that were not resolved (children of a tagged group,
  // or every device of a drawing refused before its resolution).
  void publish_answers(const std::vector<const DeviceAction*>& unresolved = {});
  // The devices of a plan that carry a plan of their own.
  static std::vector<const DeviceAction*> planned_actions(const DevicePlan& plan);
  // Hands over what the resolution no longer needs and that loading threads made (sheets parsed ahead),
  // to be freed on another thread, away from the resolution.
  std::vector<std::shared_ptr<const void>> take_spent();

  // Reads the SAMA files of one sheet into the pin map, once per (drop, sheet, target domain).
  void parse_sama_sheet_blocks(int drop, int sheet, const std::string& target_dom);

  // The library scan and script fallbacks for a device the pin map does not know.
  std::optional<FallbackTag> find_fallback_tag(const ResolutionContext& ctx);
  // The same for a drawing of domain `file_dom` (what current_file_dom holds during its pass); any thread.
  std::optional<FallbackTag> find_fallback_tag(const ResolutionContext& ctx,
                                               const std::string& file_dom) const;
  // Steps after the pin map: the library scan and script fallbacks, the raw tag, the KKS code.
  ResolutionTrace answer_without_pin_map(const ResolutionContext& ctx, const std::string& file_dom) const;
  // Turns the library scan's per-file memory on (the default) or off; answers stay the same,
  // only how often library files are read changes (a benchmark compares the two).
  void set_scan_memory(bool enabled);

  // Hands the run's correction table to the injector: the tags it gives replace the resolved ones of the
  // elements it names (the resolution still runs, so caches and order stay those of a run without it).
  void set_manual_corrections(std::shared_ptr<const ManualCorrections> corrections);

  // Whether the pin map knows a point name (the tag without the unit prefix) as a key or as a block's state
  // pin, as far as the run has filled it.
  bool pin_map_knows(std::string_view point_name) const;
  // The point name of a full tag: the tag without the unit prefix.
  std::string_view point_name_of(std::string_view tag) const;

  // Number of distinct library files in all_goc.
  size_t indexed_file_count() const { return all_goc.distinct_path_count(); }

  // The indexed library files that could not be read when the sheet parse or the library scan needed
  // them. Shared, so that a helper thread reading library files for the run notes its failures here too.
  const std::shared_ptr<LibraryReadFailures>& library_read_failures() const { return read_failures_; }

  std::string sama_root;
  std::string custom_prefix;
  std::unordered_map<std::string, std::vector<std::string>> sama_gbp_map;
  OrderedPathIndex all_goc;
  std::set<SheetTriple> sama_parsed_sheets;
  std::unordered_map<std::string, std::shared_ptr<SamaPinEntry>> sama_pin_map;
  std::unordered_map<std::string, ResolutionTrace> sama_cache;
  std::string current_file_dom;
  // Sheets (drop, sheet) that annotations named but the library holds no file of, in the order first
  // met (for the run report).
  std::vector<std::pair<int, int>> sama_missing_sheets;

 private:
  void _index_sama();

  // The resolution of a planned combination that is not cached.
  ResolutionTrace resolve_uncached(const ResolutionPlan& plan);
  // Caches an answer; the only way into sama_cache (whose entries are never removed).
  const ResolutionTrace& remember(std::string key, ResolutionTrace trace);
  // The sheet as a loading thread parsed it ahead (null when none did); marks it as merged.
  std::shared_ptr<OnceValue<ParsedSheet>> take_sheet_parsed_ahead(const SheetTriple& triple);
  // Parses a sheet into the memo unless another thread did or the resolution merged it (null then).
  std::shared_ptr<const ParsedSheet> parse_sheet_ahead(const SheetTriple& triple) const;

  // --- library scan memory (owned by the library scan; thread-safe) ---
  struct ScanMemo;
  std::shared_ptr<ScanMemo> scan_memo_;

  // --- what loading threads work out ahead of the resolution (thread-safe) ---
  struct AheadMemo;
  std::shared_ptr<AheadMemo> ahead_;
  // Cache keys remembered since the last publish_answers (views of sama_cache's keys).
  std::vector<std::string_view> unpublished_;
  // Sheets parsed ahead and merged, waiting to be freed with the drawing that merged them.
  std::vector<std::shared_ptr<const void>> spent_;
  // --- library files that failed to read (the library words thread notes its own here too) ---
  std::shared_ptr<LibraryReadFailures> read_failures_;

  // --- the state pins of every block read into the pin map, upper-cased (for the report's library check) ---
  std::unordered_set<std::string> pin_points_;

  // --- the engineers' corrections of this run, read-only while it goes (loading threads read them) ---
  std::shared_ptr<const ManualCorrections> manual_corrections_;

  // --- output names already written in this run (two drawings must not share one pinyin name) ---
  std::unordered_map<std::string, std::string> written_outputs_;
};

}  // namespace corvane
