// Placeholder injection pass that copies the drawing, until the pass lands.
#include <filesystem>

#include "common/files.h"
#include "common/svg_io.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {

InjectionResult DcsPointInjector::process_svg(const std::string& in_svg_path, const std::string& out_svg_path,
                                              bool) {
  Document doc = safe_parse_svg(path_from_utf8(in_svg_path));
  write_svg(doc, path_from_utf8(out_svg_path));
  InjectionResult result;
  result.file = path_to_utf8(path_from_utf8(out_svg_path).filename());
  result.out_path = out_svg_path;
  return result;
}

}  // namespace corvane
