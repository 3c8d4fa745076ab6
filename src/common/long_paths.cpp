// The "\\?\" form of full Windows paths and the name length limit.
#include "common/long_paths.h"

#include <vector>

namespace corvane {
namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool is_drive_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The parts between separators, with "." dropped and ".." taking back the part before it (never the root).
std::vector<std::wstring_view> resolved_parts(std::wstring_view rest) {
  // The views point into the caller's path, so its text must outlive this list.
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  // The bound includes the end, so empty text still makes one pass, whose empty part is dropped;
  // start then passes the size and the loop ends.
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::wstring_view part = rest.substr(start, end - start);
    if (part == L"..") {
      // With nothing left to take back, ".." is ignored: "C:\..\a" gives "\\?\C:\a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

std::wstring joined(std::wstring root, const std::vector<std::wstring_view>& parts, bool trailing) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) root += L'\\';
    root += parts[i];
  }
  // The root already ends in a separator, so a bare "C:\" must not get a second one.
  if (trailing && !parts.empty()) root += L'\\';
  return root;
}

}  // namespace

std::wstring extended_length_form(std::wstring_view path) {
  const bool trailing = !path.empty() && is_separator(path.back());
  if (path.size() >= 3 && is_drive_letter(path[0]) && path[1] == L':' && is_separator(path[2])) {
    return joined(L"\\\\?\\" + std::wstring(path.substr(0, 2)) + L"\\", resolved_parts(path.substr(3)),
                  trailing);
  }
  const bool double_separator = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
  // The fourth character must be a separator or absent, so a server named ".srv" still counts as a
  // share path.
  if (!double_separator || (path.size() >= 3 && (path[2] == L'?' || path[2] == L'.') &&
                            (path.size() == 3 || is_separator(path[3])))) {
    return std::wstring(path);
  }
  // "\\server\share\...": the server and the share are the root, which ".." never leaves.
  size_t at = 2;
  std::wstring root = L"\\\\?\\UNC";
  for (int part = 0; part < 2; ++part) {
    while (at < path.size() && is_separator(path[at])) ++at;
    const size_t start = at;
    while (at < path.size() && !is_separator(path[at])) ++at;
    // Without both a server and a share there is no root to build on: "\\srv" comes back
    // unchanged.
    if (at == start) return std::wstring(path);
    root += L'\\';
    root += path.substr(start, at - start);
  }
  // Added even when nothing follows, so "\\srv\share" becomes "\\?\UNC\srv\share\".
  root += L'\\';
  return joined(std::move(root), resolved_parts(path.substr(at)), trailing);
}

bool has_overlong_name(std::wstring_view path) {
  constexpr size_t kNameMax = 255;
  size_t run = 0;
  for (wchar_t c : path) {
    // Each separator restarts the count, so only single names are measured: 255 units pass, the
    // 256th fails.
    run = is_separator(c) ? 0 : run + 1;
    if (run > kNameMax) return true;
  }
  return false;
}

}  // namespace corvane
