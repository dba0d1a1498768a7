#pragma once
// Small text, number and bit helpers of the windows.
#include <string>
#include <vector>

int CountChar(const std::string& text, char c);
// 1 for n <= 0, else the number of decimal digits.
int DigitCount(int n);
// Removes leading white space.
void TrimLeft(std::string& text);
// The parts between separators (empty ones only with keepEmpty); the last part
// is left-trimmed.
void SplitText(const std::string& text, const std::string& separator, std::vector<std::string>& out, bool keepEmpty);
// The blank-separated words; the last one keeps what follows it.
void SplitWords(const std::string& text, std::vector<std::string>& out);
// Inserts at the index, or appends when the index is past the end.
void InsertAt(std::vector<int>& values, int value, unsigned index);
inline bool TestBits(int a, int b) { return (a & b) != 0; }
// no program calls this: no flag word is set through it
inline void SetBitsIf(bool condition, int& flags, int bits) {
    if (condition) flags |= bits;
}
