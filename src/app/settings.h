// The options a run of the program is started with: the program's main fills them from its
// command line, the page's main from the page. Without any, the program is exactly as it is
// without options.
#pragma once

struct Settings {
    // Type what is heard: the window shows the copy, and each exercise ends with its result
    // and a record of progress.
    bool copy_check = false;
    // Random groups draw the characters that the history shows to be weak more often.
    bool weak_characters = false;
};
