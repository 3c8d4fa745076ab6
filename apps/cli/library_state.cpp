// What the single-drawing commands say of the SAMA library.
#include "library_state.h"

#include <iostream>

#include "commands.h"
#include "dcs_corvane/run/run_library.h"

namespace corvane::cli {

// Brackets a single-drawing command: one check refuses an unusable library before work starts, the
// other reports unread files afterwards and changes the exit status.
bool library_usable_for_command(const std::string& sama_dir) {
  if (sama_library_listable(sama_dir)) return true;
  std::cerr << unusable_library_line(sama_dir) << '\n';
  return false;
}

int with_library_read_failures(const DcsPointInjector& injector, int status) {
  const std::vector<LibraryReadFailure> failures = injector.library_read_failures()->list();
  if (failures.empty()) return status;
  // Written to standard error so that results on standard output stay parseable.
  std::cerr << library_read_failures_line(failures.size()) << '\n';
  for (const LibraryReadFailure& f : failures) std::cerr << "  " << f.file << ": " << f.cause << '\n';
  return kExitFailedFiles;
}

}  // namespace corvane::cli
