// The console on POSIX systems: terminals take UTF-8 and ANSI colours as they are.
#include <unistd.h>

#include "common/platform/console.h"

namespace corvane::platform {

void prepare_console_for_utf8() {}

void restore_console() {}

bool console_is_own() { return false; }

void wait_for_key(const char*) {}

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

bool enable_colours(std::FILE* stream) { return is_terminal(stream); }

}  // namespace corvane::platform
