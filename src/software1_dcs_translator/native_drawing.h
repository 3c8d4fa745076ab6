// The objects that the native graphic file reader finds in a .gbp/.gbw file.
#pragma once

#include <string>
#include <vector>

namespace corvane {

// A shape that carries a point name or an animation kind.
struct NativeItem {
  std::string type;  // source tag name: itemGroup, rect, ellipse, polygon, line, path
  double cx = 0;
  double cy = 0;
  std::string tag;
  std::string udef;
  std::string raw_anim;  // "modulating", "switch" or ""
  std::string raw_domain;
};

// A device button with its script.
struct NativeButton {
  double cx = 0;
  double cy = 0;
  std::string raw_scpt;
  std::string raw_tag;
  std::string popup;
  std::string dev_name;
  std::string udef;
  std::string raw_domain;
};

// A button that opens another display.
struct NativeJumpButton {
  double cx = 0;
  double cy = 0;
  std::string target;
};

// A value field of the native display.
struct NativeValuePoint {
  double cx = 0;
  double cy = 0;
  std::string tag;
  std::string dec;
};

// A text that changes colour with a point.
struct NativeAlarmText {
  std::string label;
  double cx = 0;
  double cy = 0;
  std::string tag;
};

// A bar graph with its limits as text.
struct NativeBar {
  double cx = 0;
  double cy = 0;
  std::string tag;
  std::string max;
  std::string min;
};

// Everything read from one native graphic file, each list in file order.
struct NativeDrawing {
  std::vector<NativeItem> items;
  std::vector<NativeButton> buttons;
  std::vector<NativeJumpButton> jump_buttons;
  std::vector<NativeValuePoint> value_points;
  std::vector<NativeAlarmText> alarm_texts;
  std::vector<NativeBar> bars;
};

}  // namespace corvane
