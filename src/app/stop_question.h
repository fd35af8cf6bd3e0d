// The stop question that ends every exercise, and the farewell that ends the program.
#pragma once

struct Session;

// Never returns: "N" starts the next exercise, "J" leads to the farewell.
[[noreturn]] void stop_question(Session& session);
[[noreturn]] void farewell(Session& session);
