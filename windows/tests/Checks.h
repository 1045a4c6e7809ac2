// A small check harness for the Windows tests: named cases, tables of rows, a summary and an exit status.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace checks {

inline int &passed() { static int count = 0; return count; }
inline int &failed() { static int count = 0; return count; }
inline std::string &currentCase() { static std::string name; return name; }

// Records one check; a failure names the case, the row and what was seen.
inline bool check(bool ok, const std::string &what, const char *file, int line)
{
    if (ok) {
        ++passed();
    } else {
        ++failed();
        std::printf("FAIL %s: %s (%s:%d)\n", currentCase().c_str(), what.c_str(), file, line);
        std::fflush(stdout);
    }
    return ok;
}

inline std::string shown(const std::u16string &text)
{
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xF0 | (c >> 18));
            utf8 += char(0x80 | ((c >> 12) & 0x3F));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return '"' + utf8 + '"';
}
inline std::string shown(long long value) { return std::to_string(value); }
inline std::string shown(const std::string &text) { return '"' + text + '"'; }

template <class A, class B>
bool checkEqual(const A &actual, const B &expected, const std::string &what, const char *file, int line)
{
    const bool ok = actual == expected;
    return check(ok, what + ": " + shown(actual) + ", expected " + shown(expected), file, line);
}

// One named group of checks.
struct Case {
    const char *name;
    void (*run)();
};

template <size_t count>
void runCases(const Case (&all)[count])
{
    for (const Case &one : all) {
        currentCase() = one.name;
        one.run();
    }
}

// Prints "N passed, N failed" and returns the exit status.
inline int summary()
{
    std::printf("%d passed, %d failed\n", passed(), failed());
    std::fflush(stdout);
    return failed() == 0 ? 0 : 1;
}

} // namespace checks

#define CHECK(condition) checks::check((condition), #condition, __FILE__, __LINE__)
#define CHECK_EQUAL(actual, expected, what) checks::checkEqual((actual), (expected), (what), __FILE__, __LINE__)
