// The output form of every SVG the program writes: declaration, generated prefixes, insertion order.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "common/files.h"
#include "common/svg_io.h"

namespace corvane {
namespace {

// Customary prefixes kept for well-known namespaces; every other namespace becomes ns0, ns1, ...
const std::map<std::string, std::string, std::less<>>& well_known_prefixes() {
  static const std::map<std::string, std::string, std::less<>> prefixes = {
      {std::string(kXmlNamespace), "xml"},
      {"http://www.w3.org/1999/xhtml", "html"},
      {"http://www.w3.org/1999/02/22-rdf-syntax-ns#", "rdf"},
      {"http://schemas.xmlsoap.org/wsdl/", "wsdl"},
      {"http://www.w3.org/2001/XMLSchema", "xs"},
      {"http://www.w3.org/2001/XMLSchema-instance", "xsi"},
      {"http://purl.org/dc/elements/1.1/", "dc"},
  };
  return prefixes;
}

class PrefixTable {
 public:
  // Registers the namespace of `name` on first use, in walk order.
  void note(const QName& name) {
    if (name.ns.empty() || name.ns == last_noted_ || prefixes_.count(name.ns)) return;
    last_noted_ = name.ns;
    std::string prefix;
    const auto& known = well_known_prefixes();
    if (auto it = known.find(name.ns); it != known.end()) {
      prefix = it->second;
    } else {
      prefix = "ns" + std::to_string(declared_.size());
    }
    prefixes_[name.ns] = prefix;
    if (prefix != "xml") declared_.emplace_back(prefix, name.ns);
  }

  // Appends "prefix:local" (or the bare local name) without building a temporary string.
  void append_qualified(std::string& out, const QName& name) const {
    if (!name.ns.empty()) {
      // Most names share the namespace of the one before: skip the hash lookup then.
      if (name.ns != last_ns_) {
        last_ns_ = name.ns;
        last_prefix_ = &prefixes_.at(name.ns);
      }
      out += *last_prefix_;
      out += ':';
    }
    out += name.local;
  }

  // Declarations sorted by prefix, the XML namespace left out.
  std::vector<std::pair<std::string, std::string>> declarations() const {
    auto sorted = declared_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

 private:
  std::unordered_map<std::string, std::string> prefixes_;
  std::vector<std::pair<std::string, std::string>> declared_;  // prefix, namespace
  std::string last_noted_;  // most names share the namespace of the one before
  mutable std::string last_ns_;
  mutable const std::string* last_prefix_ = nullptr;
};

// XML 1.0 cannot carry the control characters other than tab, line feed and carriage return, not even
// as character references; a value read from a native file may hold them.
bool unwritable_in_xml(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Appends `text` with the characters that `replacement` maps to an entity replaced and those XML cannot
// carry dropped; runs of plain characters are copied whole, which is most of every drawing.
template <typename Replacement>
void append_escaped(std::string& out, std::string_view text, Replacement replacement) {
  size_t plain_from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view entity = replacement(text[i]);
    if (entity.empty() && !unwritable_in_xml(text[i])) continue;
    out.append(text.data() + plain_from, i - plain_from);
    out += entity;
    plain_from = i + 1;
  }
  out.append(text.data() + plain_from, text.size() - plain_from);
}

// The entity of a character that may not stand bare in text, or "".
std::string_view text_entity(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};
  }
}

// In an attribute value quotes and line-structure characters are escaped too, so that they survive
// a reader's attribute-value normalisation.
std::string_view attribute_entity(char c) {
  switch (c) {
    case '"':
      return "&quot;";
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    case '\t':
      return "&#09;";
    default:
      return text_entity(c);
  }
}

void escape_text(std::string& out, std::string_view text) { append_escaped(out, text, text_entity); }

void escape_attribute(std::string& out, std::string_view text) {
  append_escaped(out, text, attribute_entity);
}

}  // namespace

std::string serialize_document(const Document& document) {
  std::string out = "<?xml version='1.0' encoding='utf-8'?>\n";
  if (!document.root) return out;

  const std::vector<const Element*> order = document_order(static_cast<const Element*>(document.root));
  PrefixTable prefixes;
  // The size the output will have, give or take prefixes and entities: one allocation instead of
  // a dozen doublings, each copying all that came before.
  size_t expected_size = out.size();
  for (const Element* element : order) {
    prefixes.note(element->name);
    expected_size += 2 * element->name.local.size() + 8 + element->text.size() + element->tail.size();
    for (const Attribute& a : element->attributes) {
      prefixes.note(a.name);
      expected_size += a.name.local.size() + a.value.size() + 4;
    }
  }
  out.reserve(expected_size + expected_size / 16);

  // Iterative serialisation: open tags on the way down, close tags and tails on the way up.
  struct Frame {
    const Element* element;
    size_t next_child;
  };
  std::vector<Frame> stack;
  auto open_tag = [&](const Element* element, bool is_root) {
    out += '<';
    prefixes.append_qualified(out, element->name);
    if (is_root) {
      for (const auto& [prefix, ns] : prefixes.declarations()) {
        out += " xmlns:" + prefix + "=\"";
        escape_attribute(out, ns);
        out += '"';
      }
    }
    for (const Attribute& a : element->attributes) {
      out += ' ';
      prefixes.append_qualified(out, a.name);
      out += "=\"";
      escape_attribute(out, a.value);
      out += '"';
    }
    if (element->text.empty() && element->children.empty()) {
      out += " />";
      return false;
    }
    out += '>';
    escape_text(out, element->text);
    return true;
  };

  if (open_tag(document.root, true)) stack.push_back({document.root, 0});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next_child < frame.element->children.size()) {
      const Element* child = frame.element->children[frame.next_child++];
      if (open_tag(child, false)) {
        stack.push_back({child, 0});
      } else {
        escape_text(out, child->tail);
      }
      continue;
    }
    const Element* done = frame.element;
    stack.pop_back();
    out += "</";
    prefixes.append_qualified(out, done->name);
    out += '>';
    if (!stack.empty()) escape_text(out, done->tail);
  }
  return out;
}

void write_svg(const Document& document, const std::filesystem::path& path) {
  // A drawing is an output of a run, which the next run writes again.
  write_text_file_atomic(path, serialize_document(document), Durability::kWholeFile);
}

}  // namespace corvane
