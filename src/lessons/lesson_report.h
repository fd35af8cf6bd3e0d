// What `quentaro --stats` says of the Koch lessons: the lesson of the moment, the lessons
// passed with their dates, and how well the current lesson's characters are copied.
#pragma once

#include <string>

#include "copycheck/progress_report.h"

#include "lessons/koch_lessons.h"

// The lines of the report, in English; empty when the history holds no lesson. The characters'
// figures are the progress's, of the exercises copied.
std::string lesson_report(const MorseTable& table, const LessonTally& lessons, const ProgressTally& progress);
