// Element and Document: attribute access by plain name, unlinking, and walks without recursion.
#include "common/element.h"

#include <algorithm>

namespace corvane {
namespace {

// Lives at namespace scope because get() returns a reference: a temporary "" would dangle once the
// call returned.
const std::string kEmpty;

// Whether `a` is the attribute in no namespace named `attr`.
bool is_plain(const Attribute& a, std::string_view attr) { return a.name.ns.empty() && a.name.local == attr; }

}  // namespace

// Linear scan, first match wins. A namespaced attribute with the same local name is passed over,
// so "docname" does not find sodipodi:docname.
const std::string* Element::find(std::string_view attr) const {
  for (const Attribute& a : attributes) {
    if (is_plain(a, attr)) return &a.value;
  }
  return nullptr;
}

const std::string& Element::get(std::string_view attr) const {
  const std::string* value = find(attr);
  return value ? *value : kEmpty;
}

bool Element::is_set(std::string_view attr) const {
  const std::string* value = find(attr);
  return value && !value->empty();
}

void Element::set(std::string_view attr, std::string value) {
  for (Attribute& a : attributes) {
    if (is_plain(a, attr)) {
      a.value = std::move(value);
      return;
    }
  }
  // Growing the vector may move every attribute, so pointers and references from earlier find() or
  // get() calls must not be used after this.
  attributes.push_back(Attribute{QName{"", std::string(attr)}, std::move(value)});
}

bool Element::remove(std::string_view attr) {
  auto it = std::find_if(attributes.begin(), attributes.end(),
                         [&](const Attribute& a) { return is_plain(a, attr); });
  if (it == attributes.end()) return false;
  attributes.erase(it);
  return true;
}

const std::string* Element::find_ns(std::string_view ns, std::string_view attr) const {
  for (const Attribute& a : attributes) {
    if (a.name.ns == ns && a.name.local == attr) return &a.value;
  }
  return nullptr;
}

// Compares pointers and looks at direct children only. The tail is stored in the child, so the
// text after its end tag leaves the tree with it.
bool Element::remove_child(const Element* child) {
  auto it = std::find(children.begin(), children.end(), child);
  if (it == children.end()) return false;
  children.erase(it);
  return true;
}

Element* Document::create(QName name) {
  if (block_used_ == block_capacity_) {
    // Block sizes run 64, 128, 256 and so on, reaching the cap of 16384 at the ninth block; the
    // 65th element opens the second block.
    block_capacity_ = block_capacity_ == 0 ? 64 : std::min<size_t>(block_capacity_ * 2, 16384);
    // When blocks_ itself grows, only the owning pointers move, not the arrays, so Element
    // pointers already handed out stay valid.
    blocks_.push_back(std::make_unique<Element[]>(block_capacity_));
    block_used_ = 0;
  }
  Element& element = blocks_.back()[block_used_++];
  element.name = std::move(name);
  return &element;
}

Element* Document::append_child(Element* parent, QName name) {
  Element* child = create(std::move(name));
  parent->children.push_back(child);
  return child;
}

namespace {

template <typename E>
std::vector<E*> walk(E* root) {
  std::vector<E*> order;
  if (!root) return order;
  std::vector<E*> stack{root};
  while (!stack.empty()) {
    E* element = stack.back();
    stack.pop_back();
    order.push_back(element);
    // Pushed last to first so that the first child is popped next. For a root with children a and
    // b, where a holds c, the order is root, a, c, b.
    for (auto it = element->children.rbegin(); it != element->children.rend(); ++it) stack.push_back(*it);
  }
  return order;
}

}  // namespace

std::vector<Element*> document_order(Element* root) { return walk(root); }
std::vector<const Element*> document_order(const Element* root) { return walk<const Element>(root); }

std::string text_content(const Element& element) {
  // Own text, then for each descendant its text, and after its subtree its tail.
  std::string out = element.text;
  struct Frame {
    const Element* element;
    size_t next_child;
  };
  std::vector<Frame> stack{{&element, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next_child < frame.element->children.size()) {
      // The index advances before the push below, which may reallocate the stack and leave `frame`
      // dangling.
      const Element* child = frame.element->children[frame.next_child++];
      out += child->text;
      stack.push_back({child, 0});
    } else {
      const Element* done = frame.element;
      stack.pop_back();
      // An empty stack means the starting element itself is done; its tail belongs to its parent's
      // text and is left out. Text "a" with a child of text "b" and tail "c" gives "abc".
      if (!stack.empty()) out += done->tail;
    }
  }
  return out;
}

}  // namespace corvane
