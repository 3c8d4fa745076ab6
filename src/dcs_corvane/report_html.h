// The run report's page (index.html): one self-contained file, Chinese, opening offline in any browser.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The page with the report's JSON text as its data. Nothing from the input reaches the page as markup:
// the data sits in a JSON script block (with "<", ">" and "&" escaped) and the page's script puts it
// into the document as text only.
std::string report_index_html(std::string_view report_json);

// The JSON text made safe inside a <script> block: "<", ">" and "&" as \u escapes (valid JSON still).
std::string json_for_script_block(std::string_view json);

}  // namespace corvane
