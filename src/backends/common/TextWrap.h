#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vandor::backends {

// Breaks UTF-8 text into lines no wider than `maxWidth` (as `width` measures a
// line): at spaces where it can, inside a word only when the word alone is too
// wide, and at every line break of the text. Empty text has no lines.
std::vector<std::string> WrapLines(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& width);

}  // namespace vandor::backends
