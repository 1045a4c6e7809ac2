// Prints the character count of each line of a file of code points written in hex,
// as Unicode's test files write them, so that two builds of the count can be compared.
#include "CharacterCount.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The code points a line names before its comment: every word of 4 to 6 hex digits
// ("÷ 0020 × 0308 ÷", "1F44D 1F3FD ; fully-qualified").
std::u16string codePointsOf(const std::string &line)
{
    std::istringstream words(line.substr(0, line.find('#')));
    std::u16string text;
    for (std::string word; words >> word;) {
        if (word.size() < 4 || word.size() > 6 || word.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
            continue;
        const auto point = char32_t(std::stoul(word, nullptr, 16));
        if (point >= 0x10000) {
            text += char16_t(0xD800 + ((point - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            text += char16_t(point);
        }
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: count_lines FILE\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "count_lines: cannot read %s\n", argv[1]);
        return 3;
    }
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        const std::u16string text = codePointsOf(line);
        if (!text.empty())
            std::printf("%d %lld\n", number, static_cast<long long>(countCharacters(text)));
    }
    return 0;
}
