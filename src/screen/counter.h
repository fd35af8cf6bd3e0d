// The character counter on row 22.
#pragma once

struct Session;

// "Aant.tekens: " and the number item of sent_count, yellow on red, from column 62; counts
// too long for the six columns left move the counter to the left so that it ends in column 80.
void show_counter(Session& session);
