// The run report's page: fixed markup, style and script (from page/, inlined at build time) around the
// report's JSON data.
#include "dcs_corvane/report/report_html.h"

#include "dcs_corvane/report/page_text.h"

namespace corvane::report {

std::string json_for_script_block(std::string_view json) {
  std::string out;
  out.reserve(json.size() + json.size() / 16);
  for (char c : json) {
    // These three only occur inside JSON strings, where the escapes mean the same characters.
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string_view report_page_head() {
  return {reinterpret_cast<const char*>(page_text::kHead), sizeof page_text::kHead};
}

std::string_view report_page_tail() {
  return {reinterpret_cast<const char*>(page_text::kTail), sizeof page_text::kTail};
}

}  // namespace corvane::report
