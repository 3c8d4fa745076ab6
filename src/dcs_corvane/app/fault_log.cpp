// Records faults into the crash log: the same log and format as for uncaught exceptions.
#include "dcs_corvane/app/fault_log.h"

#include "common/platform/fault_handler.h"
#include "dcs_corvane/app/crash_log.h"

namespace corvane {
namespace {

// Made when the recorder is installed, so that a fault does not have to build it.
std::filesystem::path& fault_log_path() {
  static std::filesystem::path path;
  return path;
}

void record_fault(const platform::Fault& fault) {
  const std::filesystem::path& log = fault_log_path();
  // The log first: it is the smaller and the surer of the two.
  write_crash_log(log, crash_description(fault.kind, fault.message, fault.trace));
  platform::write_fault_dump(fault, crash_dump_path(log));
}

}  // namespace

std::filesystem::path crash_dump_path(const std::filesystem::path& log_path) {
  std::filesystem::path dump = log_path;
  return dump.replace_extension(".dmp");
}

void install_fault_log(const std::filesystem::path& log_path) {
  fault_log_path() = log_path;
  platform::install_fault_recorder(record_fault);
}

}  // namespace corvane
