// Fuzz target: every tag and name rule on the input (first line as prefix or element name, rest as value).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/text.h"
#include "fuzz_support.h"
#include "software2_point_injector/tag_rules.h"

namespace {

// Outputs built from valid UTF-8 must stay valid UTF-8 (they end up in XML attributes and file names).
void require_utf8(bool input_valid, const std::string& out, const char* what) {
  if (input_valid) corvane::fuzzing::require(corvane::valid_utf8(out), what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t line_end = input.find('\n');
  const std::string_view head = input.substr(0, line_end);
  const std::string_view rest =
      line_end == std::string_view::npos ? std::string_view{} : input.substr(line_end + 1);
  const bool valid = valid_utf8(input);

  const std::string prefix = normalize_unit_prefix(std::string(head));
  fuzzing::require(prefix.empty() || prefix.back() == '.', "prefix without final dot");
  fuzzing::require(normalize_unit_prefix(prefix) == prefix, "prefix normalisation not stable");
  require_utf8(valid, prefix, "prefix");

  require_utf8(valid, format_full_tag(prefix, rest), "full tag");
  require_utf8(valid, format_full_tag(prefix, input), "full tag of whole input");
  require_utf8(valid, remove_domain_prefix(input, false), "domain prefix removed");
  require_utf8(valid, remove_domain_prefix(input, true), "extended domain prefix removed");
  const std::string domain = extract_target_domain(input);
  require_utf8(valid, domain, "target domain");
  require_utf8(valid, normalize_svg_id(head, rest), "svg id");
  require_utf8(valid, to_pinyin_filename(input), "pinyin file name");
  require_utf8(valid, convert_to_call_pinyin(input), "pinyin jump call");
  return 0;
}
