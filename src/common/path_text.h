// Folder and file paths as people type, paste, choose or drop them, made ready to use.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The path in `text` without surrounding blanks and one pair of surrounding double quotes (Explorer's
// "复制为路径" adds them), with the platform's separator ("\" on Windows, where "/" is turned into it;
// a UNC path's leading "\\" stays). UTF-8 in and out; nothing else changes.
std::string clean_path_text(std::string_view text);

}  // namespace corvane
