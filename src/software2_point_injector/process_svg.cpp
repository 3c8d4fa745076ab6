// The step-2 pass over one drawing: load, ids, domain, clean-up, scripts, pinyin names, strip, write.
#include <fmt/format.h>

#include <filesystem>
#include <new>
#include <system_error>

#include "common/error.h"
#include "common/files.h"
#include "common/platform/files.h"
#include "common/svg_io.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/injection_stages.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

// An absolute, lexically clean form of the path, so that two spellings of one file compare equal.
fs::path comparable_path(const fs::path& path) {
  std::error_code ec;
  // weakly_canonical accepts a path whose last parts do not exist, which an output that is not yet
  // written needs. If it fails, the path is only cleaned up lexically.
  fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path.lexically_normal() : canonical;
}

// The key under which a written output is remembered; file names ignore case where the platform does.
// The output's own name counts, not what a link at that name points to: the write replaces such a link,
// so two links to one file are two outputs.
std::string output_key(const fs::path& out_path) {
  const fs::path folder = out_path.has_parent_path() ? out_path.parent_path() : fs::path(".");
  std::string key = path_to_utf8(comparable_path(folder) / out_path.filename());
  if constexpr (platform::kFileNamesIgnoreCase) key = to_lower_unicode(key);
  return key;
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // This recognises one file reached through different paths, such as links. For an output that
  // does not exist yet it cannot match, and the path comparison below decides.
  if (fs::equivalent(platform::extended_length_path(a), platform::extended_length_path(b), ec) && !ec)
    return true;
  return comparable_path(a) == comparable_path(b);
}

// The final output path: the last component goes through the pinyin names when they are on (the
// pinyin form worked out ahead for that name is taken when there is one).
fs::path final_output_path(const std::string& out_svg_path, bool use_pinyin, const LoadedDrawing* loaded) {
  fs::path out_path = path_from_utf8(out_svg_path);
  if (use_pinyin) {
    const std::string name = path_to_utf8(out_path.filename());
    const bool ahead = loaded && !loaded->out_file_name.empty() && loaded->out_file_name == name;
    out_path.replace_filename(
        path_from_utf8(ahead ? loaded->pinyin_out_file_name : to_pinyin_filename(name)));
  }
  return out_path;
}

// Whatever else goes wrong still reaches the run log with the drawing's name. Memory running out stays
// what it is, so that the run can say so.
[[noreturn]] void rethrow_naming(const std::string& in_svg_path) {
  try {
    // Rethrows the exception in flight, so this function may only be called from inside a catch
    // block. A CorvaneError passes unchanged, other standard exceptions are wrapped with the input
    // path in front, and anything not derived from std::exception passes through as it is.
    throw;
  } catch (const CorvaneError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw CorvaneError(fmt::format("{}: {}", in_svg_path, e.what()));
  }
}

}  // namespace

// Failures in the steps below are not thrown to the caller. They are stored in the result,
// together with whatever was filled in before, and transform_drawing raises them again once it has
// checked the output name.
LoadedDrawing DcsPointInjector::load_drawing(const std::string& in_svg_path) const {
  LoadedDrawing loaded;
  loaded.in_svg_path = in_svg_path;
  try {
    loaded.document.emplace(safe_parse_svg(path_from_utf8(in_svg_path)));
    Element* root = loaded.document->root;
    loaded.view_box = root->get("viewBox");
    loaded.width = root->get("width");
    loaded.height = root->get("height");
    normalize_ids(root);
    loaded.domain = find_drawing_domain(in_svg_path, root);
    // Set only after the domain search has returned. If an earlier step throws, the flag tells
    // transform_drawing to leave current_file_dom alone.
    loaded.domain_known = true;
    const CleanupLists cleanup = clean_up_display(root, in_svg_path);
    loaded.deleted_padlocks = static_cast<int>(cleanup.padlocks.size());
    loaded.deleted_button_boxes = static_cast<int>(cleanup.button_boxes.size());
    loaded.deleted_triangles = static_cast<int>(cleanup.adjacent_triangles.size());
    // The pointer leads into the map owned by manual_corrections_ and travels on with the loaded
    // drawing, so that object must outlive the drawing. It is null when no corrections are set or
    // none name this file.
    const DrawingCorrections* corrections =
        manual_corrections_ ? manual_corrections_->find(path_to_utf8(path_from_utf8(in_svg_path).filename()))
                            : nullptr;
    loaded.telemetry_formatted = format_value_texts(root, *this, &loaded.value_texts, corrections);
    loaded.bars_formatted = format_bars(root, *this, &loaded.bars, corrections);
    loaded.devices = plan_devices(root);
    // Must follow the assignment above, which replaces the whole device plan and would wipe a
    // pointer set earlier.
    loaded.devices.corrections = corrections;
  } catch (...) {
    loaded.failure = std::current_exception();
  }
  return loaded;
}

void DcsPointInjector::prepare_ahead(LoadedDrawing& loaded, const std::string& out_svg_path) const {
  loaded.out_file_name = path_to_utf8(path_from_utf8(out_svg_path).filename());
  loaded.pinyin_out_file_name = to_pinyin_filename(loaded.out_file_name);
  if (!loaded.failure) plan_device_resolutions(loaded.devices, loaded.domain);
}

std::string DcsPointInjector::planned_output_key(const std::string& out_svg_path, bool use_pinyin,
                                                 const LoadedDrawing* loaded) {
  return output_key(final_output_path(out_svg_path, use_pinyin, loaded));
}

TransformedDrawing DcsPointInjector::transform_drawing(LoadedDrawing loaded, const std::string& out_svg_path,
                                                       bool use_pinyin) {
  const std::string& in_svg_path = loaded.in_svg_path;
  const fs::path in_path = path_from_utf8(in_svg_path);
  // The final name is known before any work, so that a clash is refused before anything is written.
  const fs::path out_path = final_output_path(out_svg_path, use_pinyin, &loaded);
  const std::string out_text = use_pinyin ? path_to_utf8(out_path) : out_svg_path;
  const std::string out_name = path_to_utf8(out_path.filename());
  if (same_file(in_path, out_path)) {
    publish_answers(planned_actions(loaded.devices));
    throw CorvaneError(
        fmt::format("{}: 输出文件 {} 就是输入文件本身，已跳过以免覆盖输入", in_svg_path, out_text));
  }
  std::string key = output_key(out_path);
  if (auto earlier = written_outputs_.find(key);
      earlier != written_outputs_.end() && earlier->second != in_svg_path) {
    publish_answers(planned_actions(loaded.devices));
    throw CorvaneError(fmt::format("{}: {} {} 与 {} 的输出重名，已跳过以免覆盖", in_svg_path,
                                   use_pinyin ? "拼音文件名" : "输出文件名", out_name, earlier->second));
  }

  TransformedDrawing drawing;
  drawing.in_svg_path = in_svg_path;
  drawing.out_path = out_path;
  drawing.output_key = std::move(key);
  InjectionResult& result = drawing.result;
  try {
    // The domain number belongs to this drawing from the moment it was found, also when the
    // clean-up that followed it failed.
    if (loaded.domain_known) current_file_dom = loaded.domain;
    if (loaded.failure) std::rethrow_exception(loaded.failure);
    drawing.document = std::move(*loaded.document);
    result.deleted_padlocks = loaded.deleted_padlocks;
    result.deleted_button_boxes = loaded.deleted_button_boxes;
    result.deleted_triangles = loaded.deleted_triangles;
    result.telemetry_formatted = loaded.telemetry_formatted;
    result.bars_formatted = loaded.bars_formatted;
    result.value_texts = std::move(loaded.value_texts);
    result.bars = std::move(loaded.bars);
    result.view_box = std::move(loaded.view_box);
    result.width = std::move(loaded.width);
    result.height = std::move(loaded.height);
    drawing.devices = std::move(loaded.devices);
    const DeviceCounts devices = resolve_devices(drawing.devices, *this, &result.devices);
    drawing.spent = take_spent();
    result.valves_injected = devices.valves_injected;
    result.mod_3state = devices.mod_3state;
    result.sw_2state = devices.sw_2state;
    drawing.pinyin_jump_calls = use_pinyin;
  } catch (...) {
    rethrow_naming(in_svg_path);
  }
  result.file = out_name;
  result.out_path = out_text;
  return drawing;
}

// Changes the document tree in place and then writes it, so a drawing should pass through here
// once. The pinyin step visits every element's onclick after the devices have been applied, so
// jump calls present by then are covered too.
void DcsPointInjector::write_drawing(TransformedDrawing& drawing) {
  try {
    Element* root = drawing.document.root;
    apply_devices(drawing.devices);
    if (drawing.pinyin_jump_calls) convert_jump_calls_to_pinyin(root);
    strip_intermediate_attributes(root);
    write_svg(drawing.document, drawing.out_path);
  } catch (...) {
    rethrow_naming(drawing.in_svg_path);
  }
}

InjectionResult DcsPointInjector::commit_drawing(TransformedDrawing& drawing) {
  // Recorded only at this point, so a drawing whose write failed does not block its output name
  // for another input.
  written_outputs_[drawing.output_key] = drawing.in_svg_path;
  // Moves the result out, so drawing.result must not be read after this call.
  return std::move(drawing.result);
}

InjectionResult DcsPointInjector::process_svg(const std::string& in_svg_path, const std::string& out_svg_path,
                                              bool use_pinyin) {
  // A load failure surfaces inside transform_drawing, before anything is written. An exception in
  // any step skips the commit.
  TransformedDrawing drawing = transform_drawing(load_drawing(in_svg_path), out_svg_path, use_pinyin);
  write_drawing(drawing);
  return commit_drawing(drawing);
}

}  // namespace corvane
