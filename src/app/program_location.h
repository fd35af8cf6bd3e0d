// Where the program is: the place that the fatal error report names and that the page's
// narration follows.
#pragma once

enum class ProgramLocation { StartUp, TitleScreen, Menu, OpeningTextFile, SpeedQuestion, ExerciseSetUp, Sending, Pause, StopQuestion };

// The place as the fatal error report names it ("... in sending").
constexpr const char* location_label(ProgramLocation location)
{
    switch (location) {
    case ProgramLocation::StartUp: return "start-up";
    case ProgramLocation::TitleScreen: return "title screen";
    case ProgramLocation::Menu: return "menu";
    case ProgramLocation::OpeningTextFile: return "opening the text file";
    case ProgramLocation::SpeedQuestion: return "speed question";
    case ProgramLocation::ExerciseSetUp: return "exercise set-up";
    case ProgramLocation::Sending: return "sending";
    case ProgramLocation::Pause: return "pause";
    case ProgramLocation::StopQuestion: return "stop question";
    }
    return "";
}
