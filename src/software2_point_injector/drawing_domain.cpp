// Id normalisation and the domain number of the drawing under way.
#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "common/element.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/injection_stages.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

namespace {

// A digit run of any script as a domain number: leading zeros dropped, at least three digits.
std::string domain_number_from_digits(std::string_view digits) {
  std::string ascii;
  for (char32_t c : utf8_to_u32(digits)) ascii.push_back(static_cast<char>('0' + decimal_digit_value(c)));
  const size_t first = ascii.find_first_not_of('0');
  ascii = first == std::string::npos ? "0" : ascii.substr(first);
  if (ascii.size() < 3) ascii.insert(0, 3 - ascii.size(), '0');
  return ascii;
}

// "domain" in any case directly followed by digits, anywhere in the text.
std::string domain_word_number(std::string_view text) {
  static const Regex pattern(R"(domain(\d+))", Regex::kCaseless | Regex::kUnicode);
  const std::string safe = valid_utf8(text) ? std::string(text) : drop_invalid_utf8(text);
  if (auto m = pattern.search(safe)) return domain_number_from_digits(m->group(1));
  return {};
}

}  // namespace

void normalize_ids(Element* root) {
  for (Element* elem : document_order(root)) {
    const std::string& name = elem->local_name();
    if (name == "svg" || name == "defs" || name == "metadata") continue;
    const std::string* id = elem->find("id");
    if (id == nullptr || id->empty()) continue;
    std::string normalized = normalize_svg_id(name, *id);
    if (normalized != *id) elem->set("id", std::move(normalized));
  }
}

std::string find_drawing_domain(std::string_view in_svg_path, const Element* root) {
  if (std::string dom = domain_word_number(in_svg_path); !dom.empty()) return dom;
  if (root == nullptr) return {};
  if (const std::string* docname = root->find_ns(kSodipodiNamespace, "docname")) {
    if (std::string dom = domain_word_number(*docname); !dom.empty()) return dom;
  }
  // popup and raw_anim never name a domain, so they are left out of the joined text.
  for (const Element* elem : document_order(root)) {
    const std::string_view parts[] = {elem->get("raw_tag"),  elem->get("raw_scpt"), elem->get("dev_name"),
                                      elem->get("gbp_udef"), elem->get("tag"),      elem->get("raw_domain")};
    // Blanks alone name no domain; most elements carry none of these.
    if (std::all_of(std::begin(parts), std::end(parts), [](std::string_view p) { return p.empty(); }))
      continue;
    const std::string joined =
        fmt::format("{} {} {} {} {} {}", parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    if (std::string dom = extract_target_domain(joined); !dom.empty()) return dom;
  }
  return {};
}

}  // namespace corvane
