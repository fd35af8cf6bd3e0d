// The character counter on row 22.
#pragma once

#include <string_view>

#include "platform/console.h"

inline constexpr std::string_view COUNTER_LABEL = "Aant.tekens: ";

// "Aant.tekens: " and the number item of the count, yellow on red, from column 62; counts
// too long for the six columns left move the counter to the left so that it ends in column 80.
void show_counter(Console& console, float sent_count);
