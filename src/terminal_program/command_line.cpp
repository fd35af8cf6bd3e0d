// The program's options and its usage text.
#include "terminal_program/command_line.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "app/shown_argument.h"
#include "export/export_options.h"

namespace {

// Turns the argument list into a CommandLine, or into a message and an exit status. The words are
// first split into a map of option names and values, checked against the OPTIONS table; then the
// kind of request is chosen, and the export or the run interprets the values, both through
// read_exercise for the choices they share. The reading helpers give back a message on failure and
// nullopt on success. Settings from the configuration file are tested by parsing trial command
// lines with this same reader, so they obey the same rules. The map holds views, so the arguments
// must outlive the parsing.
constexpr std::string_view USAGE = R"(Usage: quentaro [--copy [--weak]] [--char-speed C] [--koch [--lesson N]]
                [--seed N] [--minutes N] [--chars N] [--group-length N[-M]]
                [--delay S] [--tone HZ] [--wpm N] [--itu] [--volume DB]
       quentaro --export FILE [--wpm N] [--tone HZ] [--char-speed C]
                [--groups N | --text PATH | --demo] [--koch [--lesson N]]
                [--seed N] [--group-length N[-M]] [--itu] [--volume DB]
       quentaro --stats | --help | --version

Morse code practice in the terminal: sounds random five-character groups or a
text file as Morse code and prints each character once it has sounded.

At the menu:  1 a text file (type its name)   2 random groups
              3 the demonstration text VORLIK  0 leave
Then type the speed in words per minute and press Enter: 1 to 32767 is taken,
6 to 50 is the prompt's advice.

While sending:
  Up / Down      tone 25 Hz higher / lower, within 37 to 32767 Hz
  Right / Left   speed 1 wpm faster / slower, within 1 to 32767
  F9             pause until any other key
  F10            "Wilt U stoppen <J/N>": N a new exercise, J the end
  Ctrl+C         end: the screen shows "*Break*", and the next key leaves
  Ctrl+Z         suspend (fg goes on); nothing without a job-control shell

Options:
  -c, --copy     copy check: type what you hear; the window shows your copy,
                 and every exercise ends with the copy checked against what was
                 sent, each error marked, and a record kept in the history
      --weak     with --copy: random groups draw the characters that you copy
                 worst more often
      --char-speed C
                 Farnsworth spacing: characters at C words per minute (6 to
                 32767), the gaps stretched so that the text comes at the
                 speed you type at the prompt (and change with the arrows)
      --koch     Koch lessons (with the copy check): random groups of the
                 current lesson's characters, K and M in lesson 1 and one more
                 in each lesson; a lesson is passed by 100 characters or more
                 copied with 90% or better
      --lesson N with --koch: practise lesson N (1 to 42) instead of the one
                 the history gives
      --seed N   draw the random groups from the seed N (0 to 4294967295):
                 the same seed repeats a run's groups; without it a run with
                 any option draws from a seed of the system's randomness
      --minutes N, --chars N
                 an exercise ends by itself, at the end of a group or word as
                 at the end of a text, after N minutes of sending, 1 to 600
                 (pauses do not count), or N characters, 1 to 100000; both
                 given: whichever comes first; with --koch, random groups end
                 at the 100 characters a lesson needs unless one is given
      --group-length N, --group-length N-M
                 random groups of N characters, 1 to 10 (5 when not given),
                 or each of a length from N to M drawn for it
      --delay S  count S seconds, 0 to 10, down in the window before an
                 exercise's first sound
      --tone HZ  start every exercise at the tone HZ, 37 to 32767 Hz (800)
      --wpm N    the speed prompt's line holds N, 1 to 32767, ready to take
                 with Enter or to edit
      --itu      the whole ITU table: also : ' ( ) " = + @ and the ITU hyphen
                 -....-, E acute, ! ; _ & $, and <AR> <SK> <KN> <BT> <AS> in a
                 text as one character each (copied as + % ( = &); other
                 accented letters are sent as their letters
      --volume DB
                 the tone's level, -40 to 0 decibels from its usual level
      --stats    print the progress report from the history and exit
  -h, --help     show this help and exit
      --version  show the version and exit

The history is $XDG_STATE_HOME/quentaro/history.tsv (by default
~/.local/state/quentaro/history.tsv).
The options kept for every run are in $XDG_CONFIG_HOME/quentaro/config (by
default ~/.config/quentaro/config), as lines such as "wpm = 18" or
"copy = yes"; the command line overrides them.

The same exercise as an audio file, to practise away from the computer:
  --export FILE  write it to FILE, as .wav, .flac, .ogg (Vorbis), .opus or .mp3
                 by its extension (48 kHz mono), and what is sent to FILE.txt
  --wpm N        the speed, 1 to 32767 words per minute (20)
  --tone HZ      the tone, 37 to 19886 Hz (800)
  --groups N     N random groups, 1 to 100000 (100 when no source is
                 named)
  --text PATH    the text file PATH
  --demo         the demonstration text VORLIK
  --char-speed C, --koch, --lesson N, --seed N, --group-length N[-M], --itu,
  --volume DB    as above: Farnsworth spacing, the groups of a Koch lesson
                 (without its introduction), the seed of the groups, which the
                 closing line names, their length, the ITU table, and the
                 tone's level
For example:  quentaro --export lesson.mp3 --wpm 18 --groups 50

It needs a terminal of 80 x 25 and plays through the sound server (PipeWire or
PulseAudio), else ALSA's default device, silently when there is none.
See quentaro(1).
)";

// Printed on a line of its own after an error; arguments_with_settings relies on that when it
// keeps just the first line of a message.
const std::string HINT = "Try 'quentaro --help' for more information.\n";

enum class Takes { Nothing, Value };

// What an option belongs to: any use of the program, the export of an exercise (meaningless
// without --export), the program run on the terminal, or the exercise either way.
enum class Belongs { Anywhere, Export, Run, Exercise };

// The names view string literals, so they stay valid wherever they are used as map keys or handed
// out.
struct OptionSpec {
    std::string_view name;
    Takes takes;
    Belongs belongs;
};

// A name without a row here is refused as unknown. The row does not interpret the option: that is
// done by the reading functions below, and the usage text is separate too. Two spellings, such as
// "--copy" and "-c", are two rows and two keys, so code that asks for one must ask for the other
// as well. The order decides which stray export option read_export names first.
constexpr OptionSpec OPTIONS[] = {
    { "--help", Takes::Nothing, Belongs::Anywhere },
    { "-h", Takes::Nothing, Belongs::Anywhere },
    { "--version", Takes::Nothing, Belongs::Anywhere },
    { "--export", Takes::Value, Belongs::Export },
    { "--wpm", Takes::Value, Belongs::Exercise },
    { "--tone", Takes::Value, Belongs::Exercise },
    { "--groups", Takes::Value, Belongs::Export },
    { "--text", Takes::Value, Belongs::Export },
    { "--demo", Takes::Nothing, Belongs::Export },
    { "--copy", Takes::Nothing, Belongs::Run },
    { "-c", Takes::Nothing, Belongs::Run },
    { "--weak", Takes::Nothing, Belongs::Run },
    { "--stats", Takes::Nothing, Belongs::Run },
    { "--char-speed", Takes::Value, Belongs::Exercise },
    { "--koch", Takes::Nothing, Belongs::Exercise },
    { "--lesson", Takes::Value, Belongs::Exercise },
    { "--seed", Takes::Value, Belongs::Exercise },
    { "--minutes", Takes::Value, Belongs::Run },
    { "--chars", Takes::Value, Belongs::Run },
    { "--group-length", Takes::Value, Belongs::Exercise },
    { "--delay", Takes::Value, Belongs::Run },
    { "--itu", Takes::Nothing, Belongs::Exercise },
    { "--volume", Takes::Value, Belongs::Exercise },
};

// The choices of an exercise that a run and an export share, or the message why they cannot be.
std::optional<std::string> read_exercise(const std::map<std::string_view, std::string_view>& options, Settings& settings)
{
    // An option that is absent leaves the setting at the value it came in with; the same holds for
    // the lesson, seed, group length and volume below.
    if (auto found = options.find("--char-speed"); found != options.end()) {
        std::optional<int> value = bounded_number(found->second, CHAR_SPEED);
        if (!value)
            return out_of_bounds_message(CHAR_SPEED, found->second);
        // The cast loses nothing as long as the bound stays within 32767, the limit the usage text
        // gives and the largest std::int16_t.
        settings.char_speed_wpm = static_cast<std::int16_t>(*value);
    }
    settings.koch_lessons = options.contains("--koch");
    settings.itu = options.contains("--itu");
    if (auto found = options.find("--lesson"); found != options.end()) {
        // Tested before the number is read, so "--lesson abc" without --koch is told about --koch
        // and not about the number. It needs koch_lessons to be set above first.
        if (!settings.koch_lessons)
            return std::string("--lesson needs --koch");
        std::optional<int> value = bounded_number(found->second, KOCH_LESSON);
        if (!value)
            return out_of_bounds_message(KOCH_LESSON, found->second);
        settings.lesson = *value;
    }
    if (auto found = options.find("--seed"); found != options.end()) {
        // Read as long long because the largest seed, 4294967295, does not fit a 32-bit int.
        std::optional<long long> value = whole_number(found->second, 0, UINT32_MAX);
        if (!value)
            return seed_message(found->second);
        settings.seed = static_cast<std::uint32_t>(*value);
    }
    if (auto found = options.find(GROUP_LENGTHS.option); found != options.end()) {
        std::optional<GroupLength> length = group_length_of(found->second);
        if (!length)
            return group_length_message(found->second);
        settings.group_length = *length;
    }
    if (auto found = options.find(VOLUME.option); found != options.end()) {
        std::optional<int> volume = volume_of(found->second);
        if (!volume)
            return out_of_bounds_message(VOLUME, found->second);
        settings.volume_db = *volume;
    }
    return std::nullopt;
}

// The choices of a live exercise alone, or the message why they cannot be.
std::optional<std::string> read_live_exercise(const std::map<std::string_view, std::string_view>& options, Settings& settings)
{
    // Ties a bound to the place its number goes, so that one loop can check and store them all.
    // The members are references: the targets must outlive the array.
    struct Number {
        const ExportBound& bound;
        std::optional<int>& value;
    };
    // These three are not optional<int> in the settings, so they pass through locals and are
    // converted after the loop.
    std::optional<int> delay_seconds;
    std::optional<int> tone_hz;
    std::optional<int> speed_wpm;
    // The order of the rows is the order of the checks: with several bad values, the first row's
    // is the one reported. The speed shares its bound with the export, while the tone has one of
    // its own, since the usage text allows 32767 Hz live and 19886 Hz in a file.
    const Number numbers[] = {
        { EXERCISE_MINUTES, settings.exercise_minutes },
        { EXERCISE_CHARACTERS, settings.exercise_characters },
        { START_DELAY, delay_seconds },
        { LIVE_TONE, tone_hz },
        { EXPORT_SPEED, speed_wpm },
    };
    for (const Number& number : numbers) {
        auto found = options.find(number.bound.option);
        if (found == options.end())
            continue;
        // A refused number leaves the target empty, which is what the next test looks at. The
        // settings are then half filled, so a caller must drop them when a message comes back.
        number.value = bounded_number(found->second, number.bound);
        if (!number.value)
            return out_of_bounds_message(number.bound, found->second);
    }
    // After this, "--delay 0" and no --delay look the same in the settings; read_run therefore
    // asks the option map when it has to tell them apart.
    settings.start_delay_seconds = delay_seconds.value_or(0);
    // Assigned only when given, so that read_run can test the setting for a tone the user chose;
    // the speed below works the same way.
    if (tone_hz)
        settings.start_tone_hz = static_cast<std::int16_t>(*tone_hz);
    if (speed_wpm)
        settings.start_speed_wpm = static_cast<std::int16_t>(*speed_wpm);
    return std::nullopt;
}

// Matches the whole name, so an abbreviation such as "--exp" is not found. The result points into
// the static table, or is null for an unknown name.
const OptionSpec* find_option(std::string_view name)
{
    for (const OptionSpec& option : OPTIONS) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// The options given, each with its value ("" for one that takes none), or the error message.
struct Given {
    // Keys are the names in OPTIONS and values are views into the caller's arguments. Being a map,
    // it is walked in name order, not in the order typed.
    std::map<std::string_view, std::string_view> options;
    // When not empty, this is a complete line with the program's name and a newline, and the
    // options hold just what was read before the fault.
    std::string error;
    bool with_hint = false;
};

// Works from left to right and stops at the first fault. It checks names, missing values and
// repeats, but not what a value means: "--wpm 20 --koch" becomes "--wpm" with "20" and "--koch"
// with "", and "--wpm x" passes here to be refused later by its bound.
Given read_options(std::span<const std::string_view> arguments)
{
    Given given;
    auto refuse = [&](const std::string& message, bool with_hint = false) {
        given.error = "quentaro: " + message + "\n";
        given.with_hint = with_hint;
        return given;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // "--wpm=20" as well as "--wpm 20".
        std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
        // Without an equals sign the length is npos, so the name is the whole argument. A short
        // option is not split: "-c=x" is looked up as it stands and is unknown.
        std::string_view name = argument.substr(0, equals);
        const OptionSpec* option = find_option(name);
        if (!option) {
            // A lone "-" counts as an unexpected argument, since it has no letter to be an option;
            // "-x" is an unknown option.
            const char* what = argument.starts_with('-') && argument.size() > 1 ? "unknown option" : "unexpected argument";
            return refuse(std::string(what) + " '" + shown_argument(argument) + "'", true);
        }
        std::string_view value;
        // Taking the value from the next argument also moves i past it, so that it is not read
        // again as an option. The form with "=" accepts any text, even one that starts with "--"
        // or is empty.
        if (option->takes == Takes::Value) {
            if (equals != std::string_view::npos)
                value = argument.substr(equals + 1);
            // The next argument, unless it is an option itself: "--export --wpm 20" names no
            // file (a negative number, "-5", is still a value, refused by its bounds).
            else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--"))
                value = arguments[++i];
            else
                return refuse(std::string(name) + " needs a value", true);
        } else if (equals != std::string_view::npos) {
            // The presence of the sign is enough: "--koch=" is refused just like "--koch=yes".
            return refuse(std::string(name) + " takes no value", true);
        }
        // Help and version may be asked for more than once; a choice is made once.
        if ((option->belongs == Belongs::Export || option->belongs == Belongs::Exercise || option->takes == Takes::Value)
            && given.options.contains(option->name))
            return refuse(std::string(name) + " is given twice");
        // Stored even when the value is empty, because the readers test for the key. The repeats
        // let through, such as "--copy --copy", take no value, so writing the entry again changes
        // nothing.
        given.options[option->name] = value;
    }
    return given;
}

// The export that the options ask for, or the message why it cannot be made.
std::optional<std::string> read_export(const Given& given, ExportRequest& request, Settings& exercise)
{
    const auto& options = given.options;
    // The caller comes here when any export option was given, so "--groups 5" alone arrives too.
    // Refusing it here is what guarantees that the at("--export") below finds its key instead of
    // throwing.
    for (const OptionSpec& option : OPTIONS) {
        if (option.belongs == Belongs::Export && option.name != "--export" && options.contains(option.name)
            && !options.contains("--export"))
            return std::string(option.name) + " is an option of --export FILE";
    }
    request.path = std::string(options.at("--export"));
    // Reached by "--export=" or by an empty argument after --export.
    if (request.path.empty())
        return std::string("--export needs the name of the file to write");
    std::optional<AudioFileFormat> format = audio_file_format(request.path);
    if (!format)
        return "--export '" + shown_argument(request.path) + "': the file name must end in " + AUDIO_FILE_EXTENSIONS;
    request.format = *format;

    ExportSettings& settings = request.settings;
    // Each option present adds 1: "--text a --demo" gives 2 and is refused.
    int sources = static_cast<int>(options.contains("--groups") + options.contains("--text") + options.contains("--demo"));
    if (sources > 1)
        return std::string("choose one source: --groups, --text or --demo");
    // --groups has no branch: it leaves the source as it is and sets the number of groups in the
    // loop below.
    if (options.contains("--text")) {
        settings.source = ExportSource::TextFile;
        settings.text_name = std::string(options.at("--text"));
    } else if (options.contains("--demo")) {
        settings.source = ExportSource::DemoText;
    }

    // Plain int references here, unlike the live reader's optionals, because the targets already
    // hold the defaults and an option that is absent must leave them alone.
    struct Number {
        const ExportBound& bound;
        int& value;
    };
    // Wider copies of the 16-bit settings, starting from their defaults, so that the loop can
    // write an int and the casts afterwards restore the default when nothing was given.
    int speed_wpm = settings.speed_wpm;
    int tone_hz = settings.tone_hz;
    const Number numbers[] = { { EXPORT_SPEED, speed_wpm }, { EXPORT_TONE, tone_hz }, { EXPORT_GROUPS, settings.group_count } };
    for (const Number& number : numbers) {
        auto given_value = options.find(number.bound.option);
        if (given_value == options.end())
            continue;
        std::optional<int> value = bounded_number(given_value->second, number.bound);
        if (!value)
            return out_of_bounds_message(number.bound, given_value->second);
        number.value = *value;
    }
    settings.speed_wpm = static_cast<std::int16_t>(speed_wpm);
    settings.tone_hz = static_cast<std::int16_t>(tone_hz);
    // Fills the CommandLine's own settings, from which the values an export needs are copied
    // below. The seed is not copied: it stays there for the caller to find.
    if (std::optional<std::string> error = read_exercise(options, exercise))
        return error;
    settings.char_speed_wpm = exercise.char_speed_wpm;
    settings.itu = exercise.itu;
    if (exercise.koch_lessons) {
        // Must come after the source is settled above.
        if (settings.source != ExportSource::RandomGroups)
            return std::string("--koch takes random groups, not --text or --demo");
        // The lesson the history gives when none is chosen: main looks it up.
        settings.lesson = exercise.lesson.value_or(0);
    }
    // Asks whether the option was given, not whether the length differs from the default, so
    // "--group-length 5" beside --text is refused too.
    if (options.contains(GROUP_LENGTHS.option) && settings.source != ExportSource::RandomGroups)
        return std::string("--group-length takes random groups, not --text or --demo");
    settings.group_length = exercise.group_length;
    settings.volume_db = exercise.volume_db;
    return std::nullopt;
}

// The settings of the program run on the terminal, or the message why they cannot be.
std::optional<std::string> read_run(const Given& given, CommandLine& answer)
{
    const auto& options = given.options;
    Settings& settings = answer.settings;
    settings.copy_check = options.contains("--copy") || options.contains("-c");
    settings.weak_characters = options.contains("--weak");
    answer.progress_report = options.contains("--stats");
    // Must come before copy_check is completed below, as it is what sets koch_lessons.
    if (std::optional<std::string> error = read_exercise(options, settings))
        return error;
    if (std::optional<std::string> error = read_live_exercise(options, settings))
        return error;
    // The Koch method needs the copy's score.
    settings.copy_check = settings.copy_check || settings.koch_lessons;
    // Tested after the Koch choice has switched the copy check on, so "--koch --weak" is accepted
    // without --copy.
    if (settings.weak_characters && !settings.copy_check)
        return std::string("--weak needs --copy");
    // Gathers the choices that make no sense beside the report. --delay is looked up in the map
    // because a delay of 0 would not show in the settings.
    bool live_choice = settings.exercise_characters || settings.exercise_minutes || settings.group_length != GroupLength {}
        || options.contains("--delay") || settings.start_tone_hz || settings.start_speed_wpm || options.contains(VOLUME.option);
    // --koch needs no mention: it has already turned copy_check on.
    if (answer.progress_report
        && (settings.copy_check || settings.weak_characters || settings.char_speed_wpm > 0 || settings.seed || live_choice || settings.itu))
        return std::string("--stats takes no other option");
    return std::nullopt;
}

}

// The order of the decisions matters. Faults found by read_options come first, then help, version,
// a mix of export and run options, and last the values: "--help --wpm 0" prints the help, while
// "--help --bogus" is refused. A caller must look at exit_status before the rest, since a refusal
// can leave the settings partly filled.
CommandLine read_command_line(std::span<const std::string_view> arguments, std::string_view version, std::ostream& out, std::ostream& err)
{
    CommandLine answer;
    if (arguments.empty())
        return answer;
    Given given = read_options(arguments);
    if (!given.error.empty()) {
        // This message already carries the program's name and its newline, unlike those given to
        // the refuse function below.
        err << given.error << (given.with_hint ? HINT : "");
        answer.exit_status = BAD_ARGUMENT_EXIT_STATUS;
        return answer;
    }
    bool export_asked = false;
    std::string_view run_option;
    for (const auto& [name, value] : given.options) {
        // Never null here, because the keys were taken from the table.
        Belongs belongs = find_option(name)->belongs;
        export_asked = export_asked || belongs == Belongs::Export;
        // Keeps the first in name order for the message: "--weak --copy" with an export names
        // "--copy".
        if (belongs == Belongs::Run && run_option.empty())
            run_option = name;
    }
    auto refuse = [&](const std::string& message, bool with_hint) {
        err << "quentaro: " << message << '\n' << (with_hint ? HINT : "");
        answer.exit_status = BAD_ARGUMENT_EXIT_STATUS;
        return answer;
    };
    if (given.options.contains("--help") || given.options.contains("-h")) {
        out << USAGE;
        answer.exit_status = 0;
    } else if (given.options.contains("--version")) {
        out << "quentaro " << version << '\n';
        answer.exit_status = 0;
    } else if (export_asked && !run_option.empty()) {
        return refuse(std::string(run_option) + " is no option of --export FILE", true);
    } else if (export_asked) {
        ExportRequest request;
        if (std::optional<std::string> error = read_export(given, request, answer.settings))
            return refuse(*error, false);
        // Stored after all checks have passed, so a request that is present is a complete one.
        answer.export_request = std::move(request);
    } else if (std::optional<std::string> error = read_run(given, answer)) {
        return refuse(*error, true);
    }
    return answer;
}

std::vector<std::string_view> command_line_options()
{
    std::vector<std::string_view> names;
    for (const OptionSpec& option : OPTIONS)
        names.push_back(option.name);
    return names;
}

// Builds the list greedily: a setting is kept if the command line still parses with it added to
// those kept so far. With a setting "--wpm=18" and the arguments "--tone 600", the result is
// "--wpm=18 --tone 600".
std::vector<std::string> arguments_with_settings(
    const ConfigReading& config, std::span<const std::string_view> arguments, std::ostream& err)
{
    std::vector<std::string> own(arguments.begin(), arguments.end());
    // Swallows what the trial parse prints; here its exit status alone matters.
    std::ostringstream ignored;
    // Parsed separately because the CommandLine does not tell which options were named, and that
    // is needed below.
    Given given = read_options(arguments);
    // The status is an optional, so a 0 counts as present: a request for help or version returns
    // here as well as a refused one. --stats leaves it empty and is caught by the loop below.
    if (!given.error.empty() || read_command_line(arguments, "", ignored, ignored).exit_status)
        return own;
    for (std::string_view alone : { "--help", "-h", "--version", "--stats" }) {
        if (given.options.contains(alone))
            return own;
    }
    bool exporting = given.options.contains("--export");

    std::vector<std::string> taken;
    // The message why the options cannot take `option` beside those taken, or "".
    auto refusal = [&](const std::string& option) {
        // Built anew on each call, since adding to `taken` can move its strings and leave older
        // views dangling.
        std::vector<std::string_view> trial(taken.begin(), taken.end());
        trial.push_back(option);
        trial.insert(trial.end(), arguments.begin(), arguments.end());
        std::ostringstream out;
        std::ostringstream message;
        if (!read_command_line(trial, "", out, message).exit_status)
            return std::string();
        // Keeps the first line, which drops the hint, and then removes the 10 characters of
        // "quentaro: ", because the loop that prints the errors puts them in front again.
        std::string text = message.str().substr(0, message.str().find('\n'));
        return text.starts_with("quentaro: ") ? text.substr(10) : text;
    };
    // Begins with the faults found while reading the file, so that both kinds can be reported
    // together in line order.
    std::vector<ConfigLineError> errors = config.errors;
    // A setting that needs another (--weak needs --copy) is tried again after all the others.
    std::vector<ConfigSetting> again;
    // With --weak listed before --copy, the first round refuses --weak and takes --copy, and the
    // second takes --weak. A message from the first round is dropped, as it may no longer hold;
    // one from the second is final. `again` grows in the first round alone, so it is not changed
    // while being walked.
    for (int round = 0; round < 2; ++round) {
        for (const ConfigSetting& setting : round == 0 ? config.settings : again) {
            std::string_view name = std::string_view(setting.option).substr(0, setting.option.find('='));
            const OptionSpec* option = find_option(name);
            // These settings are passed over without a message. "-c" is tested by hand because it
            // is a different key from "--copy".
            if (!option || given.options.contains(name) || (name == "--copy" && given.options.contains("-c"))
                || (exporting && option->belongs == Belongs::Run))
                continue;
            std::string message = refusal(setting.option);
            if (message.empty())
                taken.push_back(setting.option);
            else if (round == 0)
                again.push_back(setting);
            else
                errors.push_back({ setting.line_number, message });
        }
    }
    // Stable, so that several errors with the same line number keep the order in which they were
    // found.
    std::stable_sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) { return a.line_number < b.line_number; });
    for (const ConfigLineError& error : errors)
        err << "quentaro: " << config_error_text(error) << '\n';
    // The overriding was done by passing settings over above, not by this order: the same value
    // option in both parts would be refused as given twice.
    taken.insert(taken.end(), own.begin(), own.end());
    return taken;
}
