// The number texts of the set-up file, independent of the C and C++ locales
// (the decimal separator is always ".").
//
// A real is written in exactly 23 characters:
//   sign position  " " for a positive value or +0, "-" for a negative value or -0
//   mantissa       one digit, ".", 14 digits: 15 significant digits of the
//                  exact binary value, rounded half up (away from zero); the
//                  first digit is 0 only for a zero value
//   exponent       "E", "+" or "-", four digits
// e.g. " 1.00000000000000E+0000", "-5.00000000000000E-0001".
// An integer is plain decimal with "-" for a negative value.
//
// Parsing takes one token (the reader has already cut it at the first blank
// or control character) and accepts exactly:
//   real    = [sign] ( digits ["." [digits]] | "." digits ) [exponent]
//   exponent= ("E" | "e") [sign] digits
//   integer = [sign] digits                     (32-bit range)
//   sign    = "+" | "-"
// A real whose value overflows a double is refused, except the texts up to
// 1.79769313486232E+0308: that is what the writer's 15 digits make of the
// largest double, so they read as the largest double. One that underflows
// reads as zero of its sign. So every finite double is written as a text
// that reads back, and a value read from a text of at most 15 significant
// digits is written as the same text and read back to the same bits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// REQUIRES: v is finite. A non-finite value is written as "NAN" or "INF"
// with its sign position, padded to 23 characters, which no reader accepts;
// savers test for it first (ValidateSetup).
std::string FormatSetupReal(double v);
std::string FormatSetupInt(int v);

// The value of a token, or nothing when it is not a valid real or integer.
std::optional<double> ParseSetupReal(std::string_view token);
std::optional<int> ParseSetupInt(std::string_view token);
