// What the runs say of a failure: memory running out is said as such, with what was being done, never
// as the library's bare "std::bad_alloc" or as the fault of the file at hand.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace corvane {

// Whether the failure is memory running out (std::bad_alloc and what derives from it).
bool is_out_of_memory(const std::exception& failure);

// "内存不足: {doing}", e.g. "内存不足: 转换图纸 D:\plant\1\a.svg".
std::string out_of_memory_text(std::string_view doing);

// The failure's text for the user: out_of_memory_text(doing) when memory ran out, else the failure's own
// message (which names its file and cause).
std::string failure_text(const std::exception& failure, std::string_view doing);

}  // namespace corvane
