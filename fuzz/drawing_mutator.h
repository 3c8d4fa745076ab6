// Structure-aware mutation of drawings kept as markup text: elements moved, copied, dropped and their
// attributes exchanged, with a display and its native file moved together so that their geometry still pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::fuzzing {

// One start tag in a markup text and the attributes in it (offsets into the text).
struct MarkupAttribute {
  size_t name_begin = 0, name_end = 0;    // the name, without the '='
  size_t value_begin = 0, value_end = 0;  // the value, inside its quotes
};
struct MarkupTag {
  size_t begin = 0, end = 0;  // from '<' to one past '>'
  size_t name_end = 0;        // one past the element name
  std::vector<MarkupAttribute> attributes;
};

// The start tags of `text` in order (comments, declarations and end tags left out). Lenient: a tag
// whose quotes do not close ends the scan.
std::vector<MarkupTag> scan_start_tags(std::string_view text);

// Mutates a drawing of one or two markup parts (a display and its native file, or an intermediate
// drawing). Each call makes one structural change; where none applies it falls back to the byte-level
// mutation passed in (libFuzzer's LLVMFuzzerMutate).
class DrawingMutator {
 public:
  using ByteMutation = size_t (*)(uint8_t* data, size_t size, size_t max_size);

  // `vocabulary`: point names and words to splice into attribute values besides those of the input.
  DrawingMutator(ByteMutation byte_mutation, std::vector<std::string> vocabulary);

  // Mutates `parts` in place; `max_size` bounds the joined size. Returns false when nothing changed.
  bool mutate(std::vector<std::string>& parts, size_t max_size, unsigned seed) const;
  // The byte-level mutation of the whole input, for inputs no structural change fits.
  size_t mutate_bytes(uint8_t* data, size_t size, size_t max_size) const {
    return byte_mutation_(data, size, max_size);
  }

 private:
  bool move_pair(std::vector<std::string>& parts, std::mt19937& rng) const;
  bool copy_pair(std::vector<std::string>& parts, std::mt19937& rng) const;
  bool drop_element(std::vector<std::string>& parts, std::mt19937& rng) const;
  bool exchange_attribute(std::vector<std::string>& parts, std::mt19937& rng) const;
  bool splice_word(std::vector<std::string>& parts, std::mt19937& rng) const;
  bool mutate_value_bytes(std::vector<std::string>& parts, size_t max_size, std::mt19937& rng) const;

  ByteMutation byte_mutation_;
  std::vector<std::string> vocabulary_;
};

// Joins parts with `separator` and splits them again (the inverse of each other).
std::string join_parts(const std::vector<std::string>& parts, std::string_view separator);
std::vector<std::string> split_all_parts(std::string_view data, std::string_view separator, size_t count);

// Point-like words (letters and digits with at least one digit, 4 to 40 long) of `text`, each once.
std::vector<std::string> point_words(std::string_view text);

// The body of LLVMFuzzerCustomMutator for inputs of `part_count` parts joined by `separator`: one
// structural change, or a byte-level one now and then and where the structure allows none.
size_t mutate_drawing_input(const DrawingMutator& mutator, uint8_t* data, size_t size, size_t max_size,
                            unsigned seed, std::string_view separator, size_t part_count);

}  // namespace corvane::fuzzing
