// The library files a run could not read, each once with the cause of its first failure.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corvane {

// One library file that the index lists and that could not be read when it was needed.
struct LibraryReadFailure {
  std::string file;   // the path as the index holds it
  std::string cause;  // why reading it failed, in the user's language
};

// The library files whose reading failed during a run (sheet parse, library scan, library words), each
// file once. Safe to use from several threads.
class LibraryReadFailures {
 public:
  // Notes that reading `file` failed with `message`, an error text that may name the file; a file noted
  // before keeps its first cause.
  void note(const std::string& file, std::string_view message);
  // The files noted so far, sorted by path (so the list does not depend on which thread read first).
  std::vector<LibraryReadFailure> list() const;
  // How many distinct files were noted.
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_set<std::string> files_;
  std::vector<LibraryReadFailure> failures_;
};

}  // namespace corvane
