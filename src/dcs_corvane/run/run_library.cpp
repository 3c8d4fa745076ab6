// The SAMA library of a step-2 run: the check before the run and the lines about it.
#include "dcs_corvane/run/run_library.h"

#include <fmt/format.h>

#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {

std::string unusable_library_line(const std::string& sama_dir) {
  return fmt::format("[错误] SAMA 逻辑图库目录不存在或不可读: {}", sama_dir);
}

bool library_usable(RunView& view, const std::string& sama_dir) {
  if (sama_library_listable(sama_dir)) return true;
  view.log(Step::kStep2, unusable_library_line(sama_dir));
  view.set_status("步骤 2 错误: SAMA 逻辑图库目录不存在或不可读");
  return false;
}

std::string empty_library_line(const std::string& sama_dir) {
  return fmt::format("[警告] SAMA 逻辑图库中没有任何逻辑图文件: {}", sama_dir);
}

std::string library_read_failures_line(size_t count) { return fmt::format("SAMA 文件读取失败 {} 个", count); }

}  // namespace corvane
