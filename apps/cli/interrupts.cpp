// The tool's side of an interrupt: what a second Ctrl+C sweeps, and the line an interrupted run ends with.
#include "interrupts.h"

#include <fmt/format.h>

#include <mutex>
#include <system_error>
#include <vector>

#include "commands.h"
#include "common/files.h"
#include "common/platform/console.h"
#include "common/platform/interrupt.h"
#include "common/platform/process.h"
#include "common/stale_temp_files.h"

namespace corvane::cli {
namespace {

std::mutex folders_mutex;
std::vector<std::filesystem::path> output_folders;

// Removes this process's own temporaries: their writes are cut off by the exit that follows.
void remove_own_temporaries(const std::filesystem::path& dir) {
  const long long self = static_cast<long long>(platform::process_id());
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (temp_file_writer(path_to_utf8(it->path().filename())) != self) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

// Runs on the second interrupt, just before the process ends.
void end_at_once() {
  {
    std::lock_guard lock(folders_mutex);
    for (const std::filesystem::path& dir : output_folders) remove_own_temporaries(dir);
  }
  std::fputs("\n[中断] 再次收到中断，立即退出。\n", stderr);
  platform::restore_console();
}

}  // namespace

void handle_interrupts() { platform::install_interrupt_handlers(end_at_once, kExitStopped); }

void note_output_folder(const std::filesystem::path& dir) {
  if (dir.empty()) return;
  std::lock_guard lock(folders_mutex);
  output_folders.push_back(dir);
}

int interrupted_status(int status, std::FILE* err) {
  if (!platform::interrupt_requested()) return status;
  fmt::print(err, "[中断] 运行已被中断：进行中的图纸已写完，临时文件已清除，被中断的步骤未写运行报告。\n");
  std::fflush(err);
  return kExitStopped;
}

}  // namespace corvane::cli
