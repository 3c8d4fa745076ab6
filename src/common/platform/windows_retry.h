// Trying a file call again while another program holds the file for a moment (Windows only).
#pragma once

#include <functional>

namespace corvane::platform {

// Whether a Windows error code can mean that another program holds the file open for now (a sharing,
// lock or access-denied answer: virus scanners and indexers open fresh files briefly).
bool may_be_held_by_another_program(unsigned long error_code);

// Runs `attempt` (0 on success, else a Windows error code) until it succeeds, fails with an error that
// may_be_held_by_another_program does not accept, or about a second has passed in short sleeps.
// Returns the last answer.
unsigned long retry_while_held(const std::function<unsigned long()>& attempt);

}  // namespace corvane::platform
