// Centring a line on the row where the print position stands.
#pragma once

#include <string_view>

#include "platform/console.h"

// (79 - length) / 2 rounded to the nearest whole number, halves to even; never below 0.
int centred_pad(int length);
// Prints pad blanks, the text and pad blanks without ending the line.
void print_centred(Console& console, std::string_view text);
