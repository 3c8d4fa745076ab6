// The tolerant SVG load: expat in namespace mode, and one retry with stray ampersands escaped.
#include <expat.h>

#include <algorithm>
#include <cstring>

#include "common/error.h"
#include "common/files.h"
#include "common/gbk.h"
#include "common/regex.h"
#include "common/svg_io.h"
#include "common/text.h"

namespace corvane {
namespace {

constexpr char kNamespaceSeparator = '\x01';  // cannot occur in a namespace name

// A document that expands its entities beyond every sane size: never retried, the repair would defuse
// its entity references and load a different drawing.
class EntityBombError : public CorvaneError {
 public:
  using CorvaneError::CorvaneError;
};

QName split_name(const XML_Char* raw) {
  const char* sep = std::strchr(raw, kNamespaceSeparator);
  if (!sep) return QName{"", raw};
  return QName{std::string(raw, sep), std::string(sep + 1)};
}

// Builds the element tree from expat's callbacks; keeps texts and tails, drops comments and PIs.
struct TreeBuilder {
  Document document;
  std::vector<Element*> open;
  std::string failure;  // set when a callback finds the document not well-formed
  XML_Parser parser = nullptr;

  void append_text(const char* data, int length) {
    if (open.empty()) return;
    Element* current = open.back();
    std::string& target = current->children.empty() ? current->text : current->children.back()->tail;
    target.append(data, static_cast<size_t>(length));
  }

  static void on_start(void* self_ptr, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<TreeBuilder*>(self_ptr);
    Element* element = self->open.empty() ? self->document.create(split_name(name))
                                          : self->document.append_child(self->open.back(), split_name(name));
    if (self->open.empty()) self->document.root = element;
    // One allocation for the attribute list instead of one per doubling.
    size_t count = 0;
    while (attributes[2 * count]) ++count;
    element->attributes.reserve(count);
    for (const XML_Char** a = attributes; *a; a += 2) {
      element->attributes.push_back(Attribute{split_name(a[0]), a[1]});
    }
    self->open.push_back(element);
  }

  static void on_end(void* self_ptr, const XML_Char*) {
    auto* self = static_cast<TreeBuilder*>(self_ptr);
    if (!self->open.empty()) self->open.pop_back();
  }

  static void on_text(void* self_ptr, const XML_Char* data, int length) {
    static_cast<TreeBuilder*>(self_ptr)->append_text(data, length);
  }

  // What reaches the default handler unexpanded is an entity reference that nobody defined
  // (expat passes it here when the document has an external DOCTYPE): not well-formed.
  static void on_default(void* self_ptr, const XML_Char* data, int length) {
    auto* self = static_cast<TreeBuilder*>(self_ptr);
    if (length > 1 && data[0] == '&' && self->failure.empty() && !self->open.empty()) {
      self->failure = "undefined entity " + std::string(data, static_cast<size_t>(length));
      XML_StopParser(self->parser, XML_FALSE);
    }
  }

  static void on_skipped_entity(void* self_ptr, const XML_Char* name, int is_parameter_entity) {
    auto* self = static_cast<TreeBuilder*>(self_ptr);
    if (is_parameter_entity || !self->failure.empty()) return;
    self->failure = std::string("undefined entity &") + name + ";";
    XML_StopParser(self->parser, XML_FALSE);
  }
};

// The encoding named by the XML declaration, lower-cased; "" when there is none.
std::string declared_encoding(std::string_view bytes) {
  static const Regex declaration(R"(^\s*<\?xml[^>]*?encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])");
  std::optional<RegexMatch> m = declaration.search(bytes.substr(0, 512));
  return m ? to_lower_ascii(m->group(1)) : std::string();
}

bool is_chinese_legacy(const std::string& encoding) {
  return encoding == "gbk" || encoding == "gb2312" || encoding == "gb18030" || encoding == "cp936";
}

// One strict parse; `force_utf8` makes expat ignore the declared encoding.
Document parse_strict(std::string_view bytes, const std::string& source_name, bool force_utf8) {
  TreeBuilder builder;
  XML_Parser parser = XML_ParserCreateNS(force_utf8 ? "UTF-8" : nullptr, kNamespaceSeparator);
  if (!parser) throw CorvaneError(source_name + ": 内存不足，无法解析");
  builder.parser = parser;
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, &TreeBuilder::on_start, &TreeBuilder::on_end);
  XML_SetCharacterDataHandler(parser, &TreeBuilder::on_text);
  XML_SetDefaultHandlerExpand(parser, &TreeBuilder::on_default);
  XML_SetSkippedEntityHandler(parser, &TreeBuilder::on_skipped_entity);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

  // Chunks grow with the bytes already fed: expat rescans a token that spans chunks from its start
  // on every call, so fixed small chunks make one huge attribute or text quadratic (50 MB: minutes).
  // Growing by a quarter of the consumed size keeps that rescan linear and small files unchanged.
  constexpr size_t kChunk = 64 * 1024;
  bool ok = true;
  size_t offset = 0;
  do {
    const size_t n = std::min(std::max(kChunk, offset / 4), bytes.size() - offset);
    const bool last = offset + n == bytes.size();
    if (XML_Parse(parser, bytes.data() + offset, static_cast<int>(n), last) != XML_STATUS_OK) {
      ok = false;
      break;
    }
    offset += n;
  } while (offset < bytes.size());

  if (!ok || !builder.failure.empty() || !builder.document.root) {
    std::string reason;
    if (!builder.failure.empty()) {
      reason = builder.failure;
    } else if (!ok) {
      const char* text = XML_ErrorString(XML_GetErrorCode(parser));
      reason = text ? text : "parse error";
    } else {
      reason = "no element found";
    }
    const std::string where = ": line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                              std::to_string(XML_GetCurrentColumnNumber(parser));
    const bool bomb = !ok && XML_GetErrorCode(parser) == XML_ERROR_AMPLIFICATION_LIMIT_BREACH;
    XML_ParserFree(parser);
    if (bomb) throw EntityBombError(source_name + ": XML 实体展开过大（疑似实体炸弹），拒绝加载" + where);
    throw CorvaneError(source_name + ": XML 解析失败: " + reason + where);
  }
  XML_ParserFree(parser);
  return std::move(builder.document);
}

}  // namespace

Document parse_xml_text(std::string_view bytes, const std::string& source_name) {
  const std::string encoding = declared_encoding(bytes);
  if (is_chinese_legacy(encoding)) {
    const std::string utf8 = decode_legacy(bytes, encoding == "gb18030" ? "GB18030" : "GBK");
    return parse_strict(utf8, source_name, true);
  }
  return parse_strict(bytes, source_name, false);
}

std::string repair_ampersands(std::string_view text) {
  static const Regex stray_ampersand(R"(&(?!(?:amp|lt|gt|quot|apos);|#[0-9]+;|#x[0-9a-fA-F]+;))");
  return stray_ampersand.replace_all(text, [](const RegexMatch&) { return std::string("&amp;"); });
}

Document parse_svg_bytes(std::string_view bytes, const std::string& source_name) {
  try {
    return parse_xml_text(bytes, source_name);
  } catch (const EntityBombError&) {
    throw;
  } catch (const CorvaneError&) {
    // Exports often carry bare "&" or HTML entities: repair once and parse as UTF-8.
    const std::string encoding = declared_encoding(bytes);
    const std::string text = is_chinese_legacy(encoding)
                                 ? decode_legacy(bytes, encoding == "gb18030" ? "GB18030" : "GBK")
                                 : drop_invalid_utf8(bytes);
    return parse_strict(repair_ampersands(text), source_name, true);
  }
}

Document safe_parse_svg(const std::filesystem::path& svg_path) {
  const std::string bytes = read_file_bytes(svg_path);
  return parse_svg_bytes(bytes, path_to_utf8(svg_path.filename()));
}

}  // namespace corvane
