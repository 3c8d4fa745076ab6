// Whether a device is a breaker, a motor or a modulating device, from its annotations and KKS code.
#pragma once

#include <string_view>

namespace corvane {

// The three classification flags; a breaker is neither motor nor modulating.
struct DeviceClass {
  bool is_breaker = false;
  bool is_motor = false;
  bool is_modulating = false;
};

// The annotations the classification reads; `full_info` is the lower-cased combined text.
struct DeviceClues {
  std::string_view full_info;
  std::string_view kks_code;
  std::string_view raw_tag;
  std::string_view raw_scpt;
  std::string_view popup;
  std::string_view dev_name;
  std::string_view raw_anim;
};

// Classifies one device; rules are tried in a fixed order and the first that applies decides.
DeviceClass classify_device(const DeviceClues& clues);

// Whether the KKS code names a motor (AP, AF, AN, AT equipment) or a valve (AA equipment).
bool is_motor_kks(std::string_view kks_code);
bool is_valve_kks(std::string_view kks_code);

}  // namespace corvane
