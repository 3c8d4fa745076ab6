// The text rules of Windows paths beyond 260 characters: the "\\?\" form and the name length limit.
// Pure text work, so it builds and is tested on every platform; only the Windows file calls use it.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Full paths from this length on are given to Windows in the "\\?\" form (248: the longest folder
// path that the plain form still takes, 260 less room for an 8.3 file name).
inline constexpr size_t kLongPathFrom = 248;

// The "\\?\" form of a full Windows path: "C:\a\.\b\..\c" -> "\\?\C:\a\c", "\\srv\share\x" ->
// "\\?\UNC\srv\share\x"; "/" becomes "\", repeated separators one, "." and ".." parts go (that form
// takes every character literally). Paths already in that form, device paths ("\\.\") and paths that
// are not full (relative, "C:x", "\x") come back unchanged.
std::wstring extended_length_form(std::wstring_view full_path);

// Whether a part of the path is longer than a file or folder name may be (255 UTF-16 units).
bool has_overlong_name(std::wstring_view path);

}  // namespace corvane
