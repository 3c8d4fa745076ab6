// Structure-aware mutation of drawings kept as markup text (see drawing_mutator.h).
#include "drawing_mutator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <utility>

namespace corvane::fuzzing {
namespace {

// Edits markup text in place by byte offsets instead of building a tree, so input that is not
// well-formed can still be mutated. A scan turns a text into start tags with attribute offsets, a
// random tag or attribute is picked, and the text is then replaced, inserted into or erased at
// those offsets. Offsets hold only until the text changes, so each change scans afresh and takes
// what it needs before it edits. Tag 0 of a part is taken as its root and is never picked. The
// entry point at the end splits the raw input into parts, runs one change and joins them again, or
// falls back to byte-level mutation.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_name_char(char c) { return !is_space(c) && c != '=' && c != '>' && c != '/' && c != '<'; }

// Plain ASCII ranges, independent of the locale: the bytes of a multi-byte UTF-8 character match
// none of them, so such text ends a word and cannot start a tag name.
bool is_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Parses the attributes of the start tag beginning at `at` ('<' + name); returns nullopt when unclosed.
std::optional<MarkupTag> scan_tag(std::string_view text, size_t at) {
  MarkupTag tag;
  tag.begin = at;
  size_t i = at + 1;
  while (i < text.size() && is_name_char(text[i])) ++i;
  tag.name_end = i;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    if (i >= text.size()) return std::nullopt;
    if (text[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    // A '/' without '>' right after it falls through, gives an empty attribute name and is stepped
    // over below.
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '>') {
      tag.end = i + 2;
      return tag;
    }
    MarkupAttribute attribute;
    attribute.name_begin = i;
    while (i < text.size() && is_name_char(text[i])) ++i;
    attribute.name_end = i;
    while (i < text.size() && is_space(text[i])) ++i;
    // Each pass must consume something or the loop would not end. A '>' can only stand here after
    // a name was read, so it is left in place for the next pass, which closes the tag on it.
    if (i >= text.size() || text[i] != '=' || attribute.name_end == attribute.name_begin) {
      // Not an attribute: step over the character and go on.
      if (i < text.size() && text[i] != '>') ++i;
      continue;
    }
    ++i;
    while (i < text.size() && is_space(text[i])) ++i;
    // Only quoted values are recorded. After an unquoted one the scan resumes at its first
    // character and reads it as a name.
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) continue;
    const char quote = text[i];
    // The search is for the same quote character that opened the value, so the other kind, and any
    // '>', may stand inside it.
    const size_t close = text.find(quote, i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    attribute.value_begin = i + 1;
    attribute.value_end = close;
    tag.attributes.push_back(attribute);
    i = close + 1;
  }
  return std::nullopt;
}

std::string_view attribute_name(std::string_view text, const MarkupAttribute& a) {
  return text.substr(a.name_begin, a.name_end - a.name_begin);
}

std::string_view attribute_value(std::string_view text, const MarkupAttribute& a) {
  return text.substr(a.value_begin, a.value_end - a.value_begin);
}

// The first attribute wins when a name occurs twice. The pointer leads into `tag.attributes` and
// is valid only as long as `tag` is; null means the name is absent.
const MarkupAttribute* find_attribute(std::string_view text, const MarkupTag& tag, std::string_view name) {
  for (const MarkupAttribute& a : tag.attributes) {
    if (attribute_name(text, a) == name) return &a;
  }
  return nullptr;
}

// Reads a leading number and ignores what follows, so "12px" gives 12. Leading blanks or a '+'
// give nullopt, as do "inf" and "nan", which from_chars accepts but which cannot be shifted or
// compared usefully.
std::optional<double> attribute_number(std::string_view text, const MarkupTag& tag, std::string_view name) {
  const MarkupAttribute* a = find_attribute(text, tag, name);
  if (a == nullptr) return std::nullopt;
  const std::string_view value = attribute_value(text, *a);
  double number = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec != std::errc() || end == value.data() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// %g keeps six significant digits and drops trailing zeros: 15.0 becomes "15" and 123456.7 becomes
// "123457". Its longest output is far below the 32 bytes of the buffer.
std::string format_number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// One past the end of the element whose start tag is `tag`: its end tag, counted through nesting.
size_t element_end(std::string_view text, const MarkupTag& tag) {
  // A self-closing tag ends with "/>", so the character before the '>' tells that the element has
  // no content.
  if (text[tag.end - 2] == '/') return tag.end;
  const std::string_view name = text.substr(tag.begin + 1, tag.name_end - tag.begin - 1);
  const std::string open = "<" + std::string(name);
  const std::string close = "</" + std::string(name);
  // Depth counts the elements still open. In <g><g/><g></g></g> it starts at 1, ignores the
  // self-closing tag, goes to 2, back to 1 and reaches 0 at the last end tag.
  int depth = 1;
  size_t i = tag.end;
  while (depth > 0) {
    const size_t next_open = text.find(open, i);
    const size_t next_close = text.find(close, i);
    // Without a matching end tag the element shrinks to its start tag alone, so callers still get
    // a usable range.
    if (next_close == std::string_view::npos) return tag.end;
    if (next_open != std::string_view::npos && next_open < next_close) {
      const size_t gt = text.find('>', next_open);
      if (gt == std::string_view::npos) return tag.end;
      if (text[gt - 1] != '/') ++depth;
      i = gt + 1;
    } else {
      --depth;
      const size_t gt = text.find('>', next_close);
      if (gt == std::string_view::npos) return tag.end;
      i = gt + 1;
    }
  }
  return i;
}

// Text edits applied from the back, so that earlier offsets stay valid.
struct TextEdit {
  size_t begin, end;
  std::string replacement;
};

// Edits must not overlap. With values at 10 and 30, the one at 30 is replaced first; a longer or
// shorter text there leaves offset 10 untouched.
void apply_edits(std::string& text, std::vector<TextEdit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const TextEdit& a, const TextEdit& b) { return a.begin > b.begin; });
  for (const TextEdit& edit : edits) text.replace(edit.begin, edit.end - edit.begin, edit.replacement);
}

// Edits that shift the position attributes of `tag` by (dx, dy).
std::vector<TextEdit> shift_edits(std::string_view text, const MarkupTag& tag, double dx, double dy) {
  std::vector<TextEdit> edits;
  for (const auto& [name, delta] :
       {std::pair<std::string_view, double>{"x", dx}, {"y", dy}, {"cx", dx}, {"cy", dy}}) {
    // An attribute that is missing or not numeric yields no edit, so a tag may be shifted along
    // one axis only or not at all. The edits hold offsets and own their text, which lets the
    // caller change `text` afterwards.
    const MarkupAttribute* a = find_attribute(text, tag, name);
    const std::optional<double> value = attribute_number(text, tag, name);
    if (a != nullptr && value) edits.push_back({a->value_begin, a->value_end, format_number(*value + delta)});
  }
  return edits;
}

// `count` must be at least 1: the bounds are inclusive, and for 0 the upper one would wrap around
// to the largest size_t.
size_t pick(std::mt19937& rng, size_t count) {
  return std::uniform_int_distribution<size_t>(0, count - 1)(rng);
}

// Tags below the root (the first start tag) that carry an x and a y.
std::vector<size_t> placed_tags(std::string_view text, const std::vector<MarkupTag>& tags) {
  std::vector<size_t> placed;
  for (size_t i = 1; i < tags.size(); ++i) {
    // The results are indices into `tags`, and both numbers are known to parse, which is why
    // callers dereference attribute_number without a check.
    if (attribute_number(text, tags[i], "x") && attribute_number(text, tags[i], "y")) placed.push_back(i);
  }
  return placed;
}

// The placed tag of `tags` nearest to (x, y), if one lies within `reach`.
std::optional<size_t> nearest_tag(std::string_view text, const std::vector<MarkupTag>& tags, double x,
                                  double y, double reach) {
  std::optional<size_t> best;
  double best_distance = reach;
  for (size_t i : placed_tags(text, tags)) {
    // Distance is the sum of both axis offsets: 40 across and 20 down make 60, which still lies
    // within a reach of 60. On a tie the later tag wins.
    const double distance = std::abs(*attribute_number(text, tags[i], "x") - x) +
                            std::abs(*attribute_number(text, tags[i], "y") - y);
    if (distance <= best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

std::pair<double, double> pick_shift(std::mt19937& rng) {
  // Zero is not among the steps, so whichever axes are chosen below, the shift is never (0, 0).
  // One time in three only x moves, one in three only y, otherwise both.
  static constexpr double kSteps[] = {-60, -30, -12, -5, -2, -1, 1, 2, 5, 12, 30, 60};
  const double dx = kSteps[pick(rng, std::size(kSteps))];
  const double dy = kSteps[pick(rng, std::size(kSteps))];
  switch (pick(rng, 3)) {
    case 0:
      return {dx, 0};
    case 1:
      return {0, dy};
    default:
      return {dx, dy};
  }
}

constexpr double kPairReach = 60;  // a native object this near an element counts as its partner

}  // namespace

std::vector<MarkupTag> scan_start_tags(std::string_view text) {
  std::vector<MarkupTag> tags;
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    // Comments are skipped whole, so markup inside them yields no tags. One that never closes ends
    // the scan, but the tags found before it are kept.
    if (text.substr(i, 4) == "<!--") {
      const size_t end = text.find("-->", i);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    // End tags, declarations and processing instructions have '/', '!' or '?' after the '<'. Only
    // that '<' is passed over, and the search goes on right behind it.
    if (i + 1 >= text.size() || !is_word_char(text[i + 1])) {
      ++i;
      continue;
    }
    const std::optional<MarkupTag> tag = scan_tag(text, i);
    if (!tag) break;
    tags.push_back(*tag);
    i = tag->end;
  }
  return tags;
}

std::string join_parts(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += parts[i];
  }
  return joined;
}

// Gives exactly `count` parts. With count 2 and separator "|", "a|b|c" becomes "a" and "b|c",
// while "a" alone becomes "a" and an empty part; joined again, the latter reads "a|".
std::vector<std::string> split_all_parts(std::string_view data, std::string_view separator, size_t count) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const size_t at = data.find(separator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(data.substr(0, at));
    data.remove_prefix(at + separator.size());
  }
  parts.emplace_back(data);
  parts.resize(count);
  return parts;
}

std::vector<std::string> point_words(std::string_view text) {
  // The set drops duplicates and sorts the words, so a random index selects the same word for the
  // same text.
  std::set<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    if (!is_word_char(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    bool digit = false;
    for (; end < text.size() && is_word_char(text[end]); ++end) digit |= text[end] >= '0' && text[end] <= '9';
    // The limits apply to the whole run of word characters, so an overlong run is dropped, not
    // cut. "DCS1.FT101" gives "DCS1" and "FT101", since the dot separates them.
    if (digit && end - i >= 4 && end - i <= 40) words.emplace(text.substr(i, end - i));
    i = end;
  }
  return {words.begin(), words.end()};
}

DrawingMutator::DrawingMutator(ByteMutation byte_mutation, std::vector<std::string> vocabulary)
    : byte_mutation_(byte_mutation), vocabulary_(std::move(vocabulary)) {}

// The seed fixes the sequence of random choices made here. A change that returns false has left
// `parts` untouched, so the next attempt starts from the same input. `max_size` reaches only the
// byte-level change; the others may outgrow it, and the caller has to check the joined size.
bool DrawingMutator::mutate(std::vector<std::string>& parts, size_t max_size, unsigned seed) const {
  std::mt19937 rng(seed);
  // How often each change is tried: moves most, since pairing by geometry is what the targets are for.
  std::discrete_distribution<int> change({5, 2, 2, 4, 3, 4});
  for (int attempt = 0; attempt < 4; ++attempt) {
    bool changed = false;
    switch (change(rng)) {
      case 0:
        changed = move_pair(parts, rng);
        break;
      case 1:
        changed = copy_pair(parts, rng);
        break;
      case 2:
        changed = drop_element(parts, rng);
        break;
      case 3:
        changed = exchange_attribute(parts, rng);
        break;
      case 4:
        changed = splice_word(parts, rng);
        break;
      default:
        changed = mutate_value_bytes(parts, max_size, rng);
        break;
    }
    if (changed) return true;
  }
  return false;
}

namespace {

// A start tag of the display that has a position, picked at random, with that position.
struct PlacedPick {
  std::vector<MarkupTag> tags;
  size_t index = 0;
  double x = 0;
  double y = 0;
};

std::optional<PlacedPick> pick_placed_tag(const std::string& display, std::mt19937& rng) {
  PlacedPick picked;
  picked.tags = scan_start_tags(display);
  const std::vector<size_t> placed = placed_tags(display, picked.tags);
  if (placed.empty()) return std::nullopt;
  picked.index = placed[pick(rng, placed.size())];
  picked.x = *attribute_number(display, picked.tags[picked.index], "x");
  picked.y = *attribute_number(display, picked.tags[picked.index], "y");
  return picked;
}

}  // namespace

bool DrawingMutator::move_pair(std::vector<std::string>& parts, std::mt19937& rng) const {
  std::string& display = parts[0];
  const std::optional<PlacedPick> picked = pick_placed_tag(display, rng);
  if (!picked) return false;
  const auto [dx, dy] = pick_shift(rng);
  // From here on the offsets in `picked` may no longer fit `display`. Only x and y are used below,
  // and they still hold the position before the move, where the partner is to be found.
  apply_edits(display, shift_edits(display, picked->tags[picked->index], dx, dy));
  if (parts.size() > 1 && rng() % 4 != 0) {  // now and then the partner stays, so pairs also come apart
    std::string& native = parts[1];
    const std::vector<MarkupTag> native_tags = scan_start_tags(native);
    if (const std::optional<size_t> partner =
            nearest_tag(native, native_tags, picked->x, picked->y, kPairReach)) {
      apply_edits(native, shift_edits(native, native_tags[*partner], dx, dy));
    }
  }
  return true;
}

bool DrawingMutator::copy_pair(std::vector<std::string>& parts, std::mt19937& rng) const {
  std::string& display = parts[0];
  const std::optional<PlacedPick> picked = pick_placed_tag(display, rng);
  if (!picked) return false;
  const std::pair<double, double> shift = pick_shift(rng);
  // Plain variables, because a lambda cannot capture structured bindings before C++20. Both copies
  // use this one shift, so they lie to each other as the originals do.
  const double dx = shift.first, dy = shift.second;
  const auto copy_of = [&](std::string& text, const MarkupTag& original) {
    const size_t end = element_end(text, original);
    std::string copy = text.substr(original.begin, end - original.begin);
    // Shift the copy's own tag, and give its id a suffix so that ids stay apart.
    MarkupTag shifted = original;
    for (MarkupAttribute& a : shifted.attributes) {
      // The offsets count from the start of the whole text but are needed relative to the copy:
      // with the element at 100, a value at 112 is at 12. Only the attributes are rebased, as
      // nothing below reads the other offsets of `shifted`.
      a.name_begin -= original.begin, a.name_end -= original.begin;
      a.value_begin -= original.begin, a.value_end -= original.begin;
    }
    std::vector<TextEdit> edits = shift_edits(copy, shifted, dx, dy);
    if (const MarkupAttribute* id = find_attribute(copy, shifted, "id")) {
      // An edit of zero length is an insertion: id "P1" becomes, say, "P1_c42".
      edits.push_back({id->value_end, id->value_end, "_c" + std::to_string(rng() % 100)});
    }
    apply_edits(copy, std::move(edits));
    text.insert(end, "\n" + copy);
  };
  if (parts.size() > 1) {
    std::string& native = parts[1];
    const std::vector<MarkupTag> native_tags = scan_start_tags(native);
    if (const std::optional<size_t> partner =
            nearest_tag(native, native_tags, picked->x, picked->y, kPairReach)) {
      copy_of(native, native_tags[*partner]);
    }
  }
  copy_of(display, picked->tags[picked->index]);
  return true;
}

bool DrawingMutator::drop_element(std::vector<std::string>& parts, std::mt19937& rng) const {
  // Only one part loses an element, so a partner in the other part is left without its
  // counterpart.
  std::string& text = parts[pick(rng, parts.size())];
  const std::vector<MarkupTag> tags = scan_start_tags(text);
  if (tags.size() < 2) return false;
  const MarkupTag& tag = tags[1 + pick(rng, tags.size() - 1)];
  // The element goes with all its content. Its end is worked out before the erase, while the
  // offsets still match the text.
  text.erase(tag.begin, element_end(text, tag) - tag.begin);
  return true;
}

bool DrawingMutator::exchange_attribute(std::vector<std::string>& parts, std::mt19937& rng) const {
  // Every attribute of every part below the roots: the donor and the receiving tag come from these.
  struct Found {
    size_t part, tag, attribute;
  };
  std::vector<std::vector<MarkupTag>> tags;
  std::vector<Found> all;
  for (size_t p = 0; p < parts.size(); ++p) {
    tags.push_back(scan_start_tags(parts[p]));
    for (size_t t = 1; t < tags[p].size(); ++t) {
      for (size_t a = 0; a < tags[p][t].attributes.size(); ++a) all.push_back({p, t, a});
    }
  }
  if (all.size() < 2) return false;
  const Found donor = all[pick(rng, all.size())];
  const std::string_view donor_text = parts[donor.part];
  const MarkupAttribute& donor_attribute = tags[donor.part][donor.tag].attributes[donor.attribute];
  // Name and value are copied out because the receiver may lie in the same text, and editing that
  // would invalidate views into it. The donor itself keeps its attribute.
  const std::string name(attribute_name(donor_text, donor_attribute));
  const std::string value(attribute_value(donor_text, donor_attribute));
  // The receiver: a tag of the same part (or the other part), which gets the donor's name and value.
  const size_t part = rng() % 3 == 0 ? pick(rng, parts.size()) : donor.part;
  // With two parts the receiver comes from the other one in about one case in six (a third times a
  // half), and that part may have nothing below its root.
  if (tags[part].size() < 2) return false;
  const MarkupTag& receiver = tags[part][1 + pick(rng, tags[part].size() - 1)];
  std::string& text = parts[part];
  if (const MarkupAttribute* own = find_attribute(text, receiver, name)) {
    text.replace(own->value_begin, own->value_end - own->value_begin, value);
  } else {
    // Inserted right after the element name, a place that exists even in a tag without attributes.
    text.insert(receiver.name_end, " " + name + "=\"" + value + "\"");
  }
  return true;
}

bool DrawingMutator::splice_word(std::vector<std::string>& parts, std::mt19937& rng) const {
  std::string& text = parts[pick(rng, parts.size())];
  const std::vector<MarkupTag> tags = scan_start_tags(text);
  std::vector<const MarkupAttribute*> values;
  for (size_t t = 1; t < tags.size(); ++t) {
    for (const MarkupAttribute& a : tags[t].attributes) {
      // Empty values are left out here, whereas mutate_value_bytes accepts them and can fill them.
      if (a.value_end > a.value_begin) values.push_back(&a);
    }
  }
  if (values.empty()) return false;
  const MarkupAttribute& target = *values[pick(rng, values.size())];
  // The word to splice in: one of the vocabulary, or one found elsewhere in the drawing.
  std::string word;
  if (!vocabulary_.empty() && rng() % 2 == 0) {
    word = vocabulary_[pick(rng, vocabulary_.size())];
  } else {
    // Words come from the whole part, including element content and names, not just from attribute
    // values.
    const std::vector<std::string> own = point_words(text);
    if (own.empty()) return false;
    word = own[pick(rng, own.size())];
  }
  const std::string_view value = attribute_value(text, target);
  const std::vector<std::string> present = point_words(value);
  if (!present.empty() && rng() % 4 != 0) {
    const std::string& old = present[pick(rng, present.size())];
    // `old` was taken from this very value, so the search always succeeds; it yields the first
    // occurrence. In "DCS1.FT101" the word "FT101" is at 5, counted from the start of the value.
    const size_t at = value.find(old);
    text.replace(target.value_begin + at, old.size(), word);
  } else {
    // One more position than there are characters, so the word can also go in at the very end.
    text.insert(target.value_begin + pick(rng, value.size() + 1), word);
  }
  return true;
}

bool DrawingMutator::mutate_value_bytes(std::vector<std::string>& parts, size_t max_size,
                                        std::mt19937& rng) const {
  std::string& text = parts[pick(rng, parts.size())];
  const std::vector<MarkupTag> tags = scan_start_tags(text);
  std::vector<const MarkupAttribute*> values;
  for (size_t t = 1; t < tags.size(); ++t) {
    for (const MarkupAttribute& a : tags[t].attributes) values.push_back(&a);
  }
  if (values.empty()) return false;
  const MarkupAttribute& target = *values[pick(rng, values.size())];
  std::string value(attribute_value(text, target));
  // Leaves the byte mutation up to 16 bytes to grow into: a 5-byte value gets a 21-byte buffer.
  // The max() below keeps a value already longer than `max_size` from being cut before it is
  // mutated.
  const size_t room = std::min<size_t>(value.size() + 16, max_size);
  value.resize(std::max(room, value.size()));
  const size_t size =
      byte_mutation_(reinterpret_cast<uint8_t*>(value.data()),
                     std::min(value.size(), target.value_end - target.value_begin), value.size());
  // The mutation returns the new length; this cuts off the unused rest of the buffer.
  value.resize(size);
  // Quotes and angle brackets would end the value or the tag: the structure stays, the value changes.
  for (char& c : value) {
    if (c == '"' || c == '\'' || c == '<' || c == '>') c = '_';
  }
  text.replace(target.value_begin, target.value_end - target.value_begin, value);
  return true;
}

// `data` must have room for `max_size` bytes, and `part_count` must be at least 1 because the
// changes index the first part. The return value is the new input size.
size_t mutate_drawing_input(const DrawingMutator& mutator, uint8_t* data, size_t size, size_t max_size,
                            unsigned seed, std::string_view separator, size_t part_count) {
  // One mutation in ten is a byte-level one over the whole input, so that the markup itself breaks too.
  if (seed % 10 == 0) return mutator.mutate_bytes(data, size, max_size);
  std::vector<std::string> parts =
      split_all_parts(std::string_view(reinterpret_cast<const char*>(data), size), separator, part_count);
  if (mutator.mutate(parts, max_size, seed)) {
    const std::string joined = join_parts(parts, separator);
    // The parts are copies, so `data` is still the original input here. A result that is too long
    // is dropped whole instead of cut, and the byte-level mutation then works on the unchanged
    // input.
    if (joined.size() <= max_size) {
      std::copy(joined.begin(), joined.end(), data);
      return joined.size();
    }
  }
  return mutator.mutate_bytes(data, size, max_size);
}

}  // namespace corvane::fuzzing
