// The element tree that both steps work on: qualified names, ordered attributes, texts and tails.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A namespace-qualified name; `ns` is empty for names in no namespace.
struct QName {
  std::string ns;
  std::string local;
  bool operator==(const QName&) const = default;
};

// One attribute; the order of a vector of these is the order in which they are written.
struct Attribute {
  QName name;
  std::string value;
};

inline constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
inline constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view kSodipodiNamespace = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";

// An element of a document. Elements are owned by their Document and handled by pointer;
// removing an element from its parent only unlinks it.
class Element {
 public:
  QName name;
  std::vector<Attribute> attributes;
  std::string text;  // character data before the first child
  std::string tail;  // character data after the end tag, inside the parent
  std::vector<Element*> children;

  // The name without its namespace, the name by which every pass compares elements.
  const std::string& local_name() const { return name.local; }

  // Attributes in no namespace, by plain name (the only ones the passes read and write).
  const std::string* find(std::string_view attr) const;
  // The value, or "" when the attribute is missing.
  const std::string& get(std::string_view attr) const;
  bool has(std::string_view attr) const { return find(attr) != nullptr; }
  // Present and not empty: the "set" of the annotation rules.
  bool is_set(std::string_view attr) const;
  // Overwrites in place, or appends when the attribute is new (insertion order is output order).
  void set(std::string_view attr, std::string value);
  // Removes the attribute; returns whether it was there.
  bool remove(std::string_view attr);

  // A namespaced attribute, e.g. sodipodi:docname; nullptr when missing.
  const std::string* find_ns(std::string_view ns, std::string_view attr) const;

  // Unlinks `child` from this element's children; returns whether it was a child.
  bool remove_child(const Element* child);
};

// Owns every element of one tree; elements live until the document goes.
class Document {
 public:
  Document() = default;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Creates an unlinked element owned by this document.
  Element* create(QName name);
  // Creates an element and appends it to `parent`'s children.
  Element* append_child(Element* parent, QName name);

  Element* root = nullptr;

 private:
  // Elements live in blocks of growing size that never move, so pointers stay valid and a large
  // drawing costs a few dozen allocations for its elements instead of one per two elements.
  std::vector<std::unique_ptr<Element[]>> blocks_;
  size_t block_capacity_ = 0;  // elements in the last block
  size_t block_used_ = 0;      // of which in use
};

// Every element under `root`, `root` first, in pre-order depth-first order (no recursion).
std::vector<Element*> document_order(Element* root);
std::vector<const Element*> document_order(const Element* root);

// The element's own text and that of all descendants with their tails, joined in document order.
std::string text_content(const Element& element);

}  // namespace corvane
