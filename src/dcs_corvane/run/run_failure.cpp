// The texts of failures in the runs.
#include "dcs_corvane/run/run_failure.h"

#include <new>

namespace corvane {

// Tells exhausted memory from other failures by dynamic type; the pointer cast gives null on a
// mismatch, where a reference cast would throw.
bool is_out_of_memory(const std::exception& failure) {
  return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
}

std::string out_of_memory_text(std::string_view doing) { return "内存不足: " + std::string(doing); }

std::string failure_text(const std::exception& failure, std::string_view doing) {
  return is_out_of_memory(failure) ? out_of_memory_text(doing) : failure.what();
}

}  // namespace corvane
