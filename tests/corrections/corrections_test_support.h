// Helpers of the correction-table tests: the message of an expected failure, temporary folders.
#pragma once

#include <string>

#include "../common/test_support.h"
#include "common/error.h"

namespace corvane::testing {

// The message of the CorvaneError that `action` throws; "" when it throws none.
template <typename Action>
std::string error_of(Action&& action) {
  try {
    action();
  } catch (const CorvaneError& failure) {
    return failure.what();
  }
  return {};
}

}  // namespace corvane::testing
