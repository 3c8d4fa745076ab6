// Jump-link rewriting: the display's own navigation links become the viewer's jump call.
#include "software1_dcs_translator/jump_links.h"

#include <optional>

#include "common/annotations.h"
#include "common/regex.h"
#include "common/text.h"
#include "software1_dcs_translator/binding_passes.h"

namespace corvane {
namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Allowed range of the second byte of a UTF-8 sequence, by lead byte (the rest are 80..BF).
bool second_byte_ok(unsigned char lead, unsigned char b) {
  if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
  if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
  if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
  if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
  return b >= 0x80 && b <= 0xBF;
}

// Length of the sequence a lead byte starts, 0 when it cannot start one.
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// UTF-8 with every maximal invalid subpart replaced by one U+FFFD (the usual replacement reading).
std::string utf8_with_replacement(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = sequence_length(lead);
    if (length == 0) {
      out.append(kReplacementChar);
      ++i;
      continue;
    }
    size_t good = 1;
    while (good < length && i + good < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i + good]);
      const bool ok = good == 1 ? second_byte_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
      if (!ok) break;
      ++good;
    }
    if (good == length) {
      out.append(bytes.substr(i, length));
    } else {
      out.append(kReplacementChar);
    }
    i += good;
  }
  return out;
}

// The file name of the target without folders and without a ".svg" ending in any case.
std::string target_display_name(std::string_view target) {
  std::string name = percent_decode_utf8(target);
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() >= 4 && to_lower_ascii(std::string_view(name).substr(name.size() - 4)) == ".svg") {
    name.resize(name.size() - 4);
  }
  return name;
}

// The quoted target of the first "window.location.href = '...'" in the script, if any.
std::optional<std::string> link_target(const std::string& onclick) {
  static const Regex kHref(R"(window\.location\.href\s*=\s*['"]([^'"]+)['"])", Regex::kUnicode);
  if (!valid_utf8(onclick)) return std::nullopt;
  const std::optional<RegexMatch> match = kHref.search(onclick);
  if (!match) return std::nullopt;
  return std::string(match->group(1));
}

}  // namespace

std::string normalize_jump_prefix(std::string_view prefix) {
  if (prefix.empty()) return {};
  std::string out = trim_unicode(prefix);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  if (!out.empty() && out.back() != '/') out.push_back('/');
  return out;
}

std::string percent_decode_utf8(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return utf8_with_replacement(bytes);
}

int rewrite_jump_links(Document& doc, const std::string& jump_prefix) {
  const std::string prefix = normalize_jump_prefix(jump_prefix);
  int written = 0;
  for (Element* element : document_order(doc.root)) {
    const std::string& onclick = element->get(annot::kOnclick);
    if (!contains(onclick, "window.location.href")) continue;
    // A tagged element or a bar gets its click behaviour from the point script, so its link goes.
    if (element->is_set(annot::kTag) || element->is_set(annot::kRawTag) ||
        element->get(annot::kType) == annot::kTypeBar) {
      element->remove(annot::kOnclick);
      continue;
    }
    const std::optional<std::string> target = link_target(onclick);
    if (!target) continue;
    const std::string name = target_display_name(*target);
    // These names belong to pop-up panels, not to displays one can jump to.
    if (starts_with_any(name, {"ACK", "PSBO", "SBOF", "OP_"})) {
      element->remove(annot::kOnclick);
      continue;
    }
    element->set(annot::kOnclick, annot::jump_call(prefix, name));
    ++written;
  }
  return written;
}

}  // namespace corvane
