// The run report's page: fixed markup, style and script around the report's JSON data.
#include "dcs_corvane/report/report_html.h"

#include "dcs_corvane/report/report_page.h"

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

std::string_view report_page_head() { return kReportPageHead; }

std::string_view report_page_tail() { return kReportPageTail; }

}  // namespace corvane::report
