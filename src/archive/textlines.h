#pragma once
// Small text helpers shared by the catalogue and code-book units: whole-file
// line reading, atomic writing, padding and words of cp1252 byte strings.
#include <string>
#include <vector>

#include "foundation/dstring.h"

namespace nv::textlines {

using nv::Lower;
using nv::Trim;
using nv::Upper;

// Lines of a file without their line ends; false when the file cannot be read.
bool ReadLines(const std::string& nativePath, std::vector<std::string>& lines);
// The lines of a file's bytes, as ReadLines gives them.
void SplitLines(const char* data, std::size_t size, std::vector<std::string>& lines);
// Writes lines ending in CR LF through a temporary file and a rename; false
// (error, when given, saying why) when the file cannot be written.
bool WriteLinesAtomic(const std::string& nativePath, const std::vector<std::string>& lines,
                      std::string* error = nullptr);

std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
bool EqualsNoCase(const std::string& a, const std::string& b);
std::string PadLeft(const std::string& s, std::size_t width, char fill = ' ');
std::string PadRight(const std::string& s, std::size_t width, char fill = ' ');
// The first blank-delimited word from pos on; pos moves past it.
std::string NextWord(const std::string& s, std::size_t& pos);
// Every blank-delimited word of s into words (cleared first).
void SplitWords(const std::string& s, std::vector<std::string>& words);

}  // namespace nv::textlines
