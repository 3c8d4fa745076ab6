// The project's one error type: a failure of one drawing or one file, with a message for the user.
#pragma once

#include <stdexcept>
#include <string>

namespace corvane {

// Raised for a per-file failure; the message names the file and the cause and is shown as it is.
class CorvaneError : public std::runtime_error {
 public:
  explicit CorvaneError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace corvane
