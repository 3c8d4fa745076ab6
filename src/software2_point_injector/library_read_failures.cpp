// The library files a run could not read.
#include "software2_point_injector/library_read_failures.h"

#include <algorithm>

namespace corvane {

namespace {

// The cause of a read failure: the text after "{file}: " when the message names the file, else all of it.
std::string cause_of(std::string_view message, const std::string& file) {
  const std::string named = file + ": ";
  const size_t at = message.find(named);
  if (at == std::string_view::npos || at + named.size() == message.size()) return std::string(message);
  return std::string(message.substr(at + named.size()));
}

}  // namespace

void LibraryReadFailures::note(const std::string& file, std::string_view message) {
  std::string cause = cause_of(message, file);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!files_.insert(file).second) return;
  failures_.push_back({file, std::move(cause)});
}

std::vector<LibraryReadFailure> LibraryReadFailures::list() const {
  std::vector<LibraryReadFailure> out;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    out = failures_;
  }
  std::sort(out.begin(), out.end(),
            [](const LibraryReadFailure& a, const LibraryReadFailure& b) { return a.file < b.file; });
  return out;
}

size_t LibraryReadFailures::size() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failures_.size();
}

}  // namespace corvane
