// The cycle of exercises: start-up, one exercise from the title screen to the sending loop,
// and the non-local ways out of it.
#pragma once

#include <cstdint>

struct Session;

// Thrown by the stop question's answer "N": the next exercise begins from its first step,
// without the stack of the abandoned one.
struct StartNewExercise { };

// Thrown where the program ends normally (the farewell).
struct ProgramEnd {
    int exit_status = 0;
};

// The question before every exercise; the typed speed follows its last blank.
inline constexpr const char* SPEED_PROMPT = "Met welke snelheid seinen ? < 6-50 > ";

// The tone of every exercise at its start.
inline constexpr std::int16_t START_TONE_HZ = 800;

// Exit status after a fatal error: the failure is reported as one.
inline constexpr int FATAL_EXIT_STATUS = 1;

// One exercise, from its reset to the sending loop; it never returns.
[[noreturn]] void run_exercise(Session& session);

// Start-up and the cycle of exercises until the farewell or a fatal error; gives the exit
// status. The session's services must be wired; the key controls are set up here.
int run_program(Session& session);
