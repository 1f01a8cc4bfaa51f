#pragma once
// Big5 (code page 950) for width counting, cutting on character boundaries and the
// MACHINE collation. Text inside the program is UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace memberpos::text {

// Bytes the UTF-8 text takes in code page 950: ASCII 1, every other character 2
// (a character with no Big5 code also counts 2, as it would be stored as a '?' pair).
std::size_t big5Width(std::string_view utf8);

// The longest prefix whose Big5 width is at most maxBytes; never splits a character.
std::string big5Cut(std::string_view utf8, std::size_t maxBytes);

// Every single-byte character in its double-byte form, as the customer displays show
// text in their full-width layouts: the blank becomes the ideographic blank, '-' the
// full-width minus of code page 950, the other printable ASCII characters their
// full-width forms; every other character stays as it is.
std::string fullWidth(std::string_view utf8);

// Pads with blanks (or cuts on a character boundary) to exactly `bytes` Big5 bytes.
std::string big5Pad(std::string_view utf8, std::size_t bytes);

// The text's bytes in code page 950 (a character with no code becomes "??", so the
// result is as long as big5Width says).
std::string toBig5(std::string_view utf8);
// UTF-8 from code page 950 bytes (for files whose peer writes Big5).
std::string fromBig5(std::string_view big5);

// MACHINE order: compares the Big5 bytes; trailing blanks are ignored, so "AB" equals
// "AB  ". Returns <0, 0, >0. Fast enough to be an engine collation.
// A character with no Big5 code sorts after every Big5 character, among its kind by
// code point, so two different texts never compare equal for want of a code.
int machineCompare(std::string_view a, std::string_view b);

// A sort key whose plain byte order is the MACHINE order (trailing blanks removed).
std::string machineKey(std::string_view utf8);

} // namespace memberpos::text
