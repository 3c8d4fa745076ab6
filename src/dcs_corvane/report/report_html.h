// The run report's page (index.html): one self-contained file, Chinese, opening offline in any browser.
#pragma once

#include <string>
#include <string_view>

namespace corvane::report {

// The page is its fixed head, its data (JSON text, see ReportPageSinks) made safe for a script block, and
// its fixed tail. Nothing from the input reaches the page as markup: the data sits in a JSON script block
// and the page's script puts it into the document as text only.
std::string_view report_page_head();
std::string_view report_page_tail();

// JSON text made safe inside a <script> block: "<", ">" and "&" as \u escapes (still the same JSON).
// Works on any piece of the text, so the data can be written as it is made.
std::string json_for_script_block(std::string_view json);

}  // namespace corvane::report
