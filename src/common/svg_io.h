// Loading SVG files tolerantly and writing every SVG in the program's one output form.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/element.h"

namespace corvane {

// Parses XML text strictly; throws CorvaneError with `source_name` and the position on failure.
// A declared GBK, GB2312 or GB18030 encoding is decoded first.
Document parse_xml_text(std::string_view bytes, const std::string& source_name);

// Parses the bytes, and when they are not well-formed, retries once with every stray "&" escaped
// and invalid UTF-8 dropped.
Document parse_svg_bytes(std::string_view bytes, const std::string& source_name);

// Reads and parses an SVG file tolerantly; throws CorvaneError naming the file on failure.
Document safe_parse_svg(const std::filesystem::path& svg_path);

// Escapes every "&" that does not start a predefined entity or a character reference.
std::string repair_ampersands(std::string_view text);

// The document in the output form: XML declaration, generated prefixes, insertion order.
std::string serialize_document(const Document& document);

// Writes the document in the output form to `path` through a temporary file and a rename.
void write_svg(const Document& document, const std::filesystem::path& path);

}  // namespace corvane
