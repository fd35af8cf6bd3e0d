// The end of an exercise with the copy check: its result shown and its record kept.
#pragma once

struct Session;

// Before the stop question: the copy stops, the result is kept in the history (when it counts
// any character sent) and shown in the text window page by page. The stop question follows it
// below the last page.
void end_copy_check(Session& session);
