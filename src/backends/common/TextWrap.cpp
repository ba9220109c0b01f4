/*
 * Fills lines greedily: the text is cut at '\n' into paragraphs, words are added to a line while
 * its measured width stays within the limit, and a word too wide by itself is cut between UTF-8
 * characters. Finished lines go into one shared vector, while the line still being filled is kept
 * apart, so words can follow the tail of a broken word.
 */
#include "backends/common/TextWrap.h"

namespace vandor::backends {

namespace {

using Measure = std::function<float(const std::string&)>;

// Where the UTF-8 character starting at `at` ends.
std::size_t NextCharacter(const std::string& text, std::size_t at) {
    // Moves at least one byte even from a stray continuation byte (10xxxxxx), so the loops built
    // on this cannot stall.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0u) == 0x80u) {
        ++at;
    }
    return at;
}

// A word wider than the line goes in pieces, as many characters each as fit (one at least).
void BreakWord(const std::string& word, float maxWidth, const Measure& width,
               std::vector<std::string>& lines, std::string& line) {
    std::size_t at = 0;
    while (at < word.size()) {
        std::size_t end = NextCharacter(word, at);
        while (end < word.size()) {
            const std::size_t next = NextCharacter(word, end);
            if (width(word.substr(at, next - at)) > maxWidth) {
                break;
            }
            end = next;
        }
        line = word.substr(at, end - at);
        at = end;
        // The last piece stays in `line` instead of being pushed, so the next word may still join
        // it.
        if (at < word.size()) {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
}

void WrapParagraph(const std::string& paragraph, float maxWidth, const Measure& width,
                   std::vector<std::string>& lines) {
    std::string line;
    std::size_t at = 0;
    while (at <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', at);
        if (space == std::string::npos) {
            space = paragraph.size();
        }
        const std::string word = paragraph.substr(at, space - at);
        at = space + 1;
        // Leading, trailing and repeated spaces give empty words and vanish: "a  b" becomes "a b".
        if (word.empty()) {
            continue;
        }
        const std::string joined = line.empty() ? word : line + " " + word;
        if (width(joined) <= maxWidth) {
            line = joined;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (width(word) <= maxWidth) {
            line = word;
        } else {
            BreakWord(word, maxWidth, width, lines, line);
        }
    }
    // Pushed even when empty, so a blank line in the text stays a blank line.
    lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapLines(const std::string& text, float maxWidth, const Measure& width) {
    std::vector<std::string> lines;
    if (text.empty()) {
        return lines;
    }
    std::size_t at = 0;
    // `<=` lets a final '\n' yield one more, empty line: "a\n" gives "a" and "".
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        WrapParagraph(text.substr(at, end - at), maxWidth, width, lines);
        at = end + 1;
    }
    return lines;
}

}  // namespace vandor::backends
