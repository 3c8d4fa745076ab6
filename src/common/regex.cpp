// The PCRE2 wrapper: patterns compiled once with JIT, matched with per-call match data.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "common/regex.h"

#include <pcre2.h>

#include <stdexcept>

#include "common/platform/process.h"

namespace corvane {
namespace {

// A per-thread JIT stack large enough for long subjects (10 MB property strings).
struct JitContext {
  pcre2_jit_stack* stack = nullptr;
  pcre2_match_context* context = nullptr;
  JitContext() {
    stack = pcre2_jit_stack_create(64 * 1024, 8 * 1024 * 1024, nullptr);
    context = pcre2_match_context_create(nullptr);
    if (stack && context) pcre2_jit_stack_assign(context, nullptr, stack);
  }
  ~JitContext() {
    if (context) pcre2_match_context_free(context);
    if (stack) pcre2_jit_stack_free(stack);
  }
};

pcre2_match_context* thread_match_context() {
  // A plain pointer in thread-local storage; the context itself is freed by the thread-exit hook.
  thread_local JitContext* jit = nullptr;
  if (jit == nullptr) {
    jit = new JitContext;
    platform::at_thread_exit([](void* context) { delete static_cast<JitContext*>(context); }, jit);
  }
  return jit->context;
}

}  // namespace

struct Regex::Impl {
  pcre2_code* code = nullptr;
  bool unicode = false;
  ~Impl() {
    if (code) pcre2_code_free(code);
  }
};

std::string_view RegexMatch::group(size_t index) const {
  if (!matched(index)) return {};
  return subject_.substr(offsets_[index].first, offsets_[index].second - offsets_[index].first);
}

bool RegexMatch::matched(size_t index) const {
  return index < offsets_.size() && offsets_[index].first != std::string_view::npos;
}

size_t RegexMatch::start(size_t index) const {
  return matched(index) ? offsets_[index].first : std::string_view::npos;
}

size_t RegexMatch::end(size_t index) const {
  return matched(index) ? offsets_[index].second : std::string_view::npos;
}

Regex::Regex(std::string_view pattern, uint32_t flags) : impl_(std::make_unique<Impl>()) {
  uint32_t options = 0;
  if (flags & kCaseless) options |= PCRE2_CASELESS;
  if (flags & kDotAll) options |= PCRE2_DOTALL;
  if (flags & kUnicode) options |= PCRE2_UTF | PCRE2_UCP;
  impl_->unicode = (flags & kUnicode) != 0;
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                              &error_offset, nullptr);
  if (!impl_->code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::logic_error("bad pattern '" + std::string(pattern) + "' at " + std::to_string(error_offset) +
                           ": " + reinterpret_cast<const char*>(message));
  }
  pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

std::optional<RegexMatch> Regex::run(const Impl& impl, std::string_view subject, size_t start,
                                     uint32_t options) {
  if (start > subject.size()) return std::nullopt;
  pcre2_code* code = impl.code;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                             options, data, thread_match_context());
  if (rc < 0) {
    pcre2_match_data_free(data);
    return std::nullopt;  // no match, or a resource limit: both mean "not found"
  }
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  const uint32_t pairs = pcre2_get_ovector_count(data);
  RegexMatch match;
  match.subject_ = subject;
  match.offsets_.resize(pairs);
  for (uint32_t i = 0; i < pairs; ++i) {
    if (ovector[2 * i] == PCRE2_UNSET) {
      match.offsets_[i] = {std::string_view::npos, std::string_view::npos};
    } else {
      match.offsets_[i] = {ovector[2 * i], ovector[2 * i + 1]};
    }
  }
  pcre2_match_data_free(data);
  return match;
}

std::optional<RegexMatch> Regex::search(std::string_view subject, size_t start_offset) const {
  return run(*impl_, subject, start_offset, 0);
}

bool Regex::full_match(std::string_view subject) const {
  std::optional<RegexMatch> m = search(subject);
  // A search can find a shorter match first; anchor by checking every match start at 0.
  if (!m) return false;
  if (m->start() == 0 && m->end() == subject.size()) return true;
  return run(*impl_, subject, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED).has_value();
}

std::vector<RegexMatch> Regex::find_all(std::string_view subject) const {
  std::vector<RegexMatch> matches;
  size_t start = 0;
  uint32_t options = 0;
  while (start <= subject.size()) {
    std::optional<RegexMatch> m = run(*impl_, subject, start, options);
    if (!m) break;
    // Once the whole subject has been checked, later calls need not check it again.
    options |= PCRE2_NO_UTF_CHECK;
    const size_t end = m->end();
    if (end == m->start()) {
      // An empty match: step over one character so the walk always advances.
      start = end + 1;
      if (impl_->unicode) {
        while (start < subject.size() && (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80) ++start;
      }
    } else {
      start = end;
    }
    matches.push_back(std::move(*m));
  }
  return matches;
}

}  // namespace corvane
