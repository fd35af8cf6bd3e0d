// The options that the page's switches give the program, read at the start of every exercise and
// when its sending starts.
#pragma once

#include "app/settings.h"

// Fills `settings` from the page's switches, each read through the bridge by its name.
void read_page_settings(Settings& settings);
