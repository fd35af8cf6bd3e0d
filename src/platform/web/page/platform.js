// The bridge between the page and the program: the one object that the page hands to the
// program's web platform (the C++ under platform/web/, which reads it as Module.platform), with
// every member that the platform's EM_JS blocks call. They call nothing else of the page, and
// the page's modules know nothing of the program: this is the whole contract between them.
//
// Every member is called on the page's main thread while the program's flow runs, and returns
// at once; only wait() ends the flow's turn. The numbers that both sides use (the screen's size
// and cells, the key presses' kinds and scan codes, the audio states, the sample rate) are in
// numbers.js, which the build writes from the C++ constants.

// Hundredths of a second since local midnight, by the browser's clock.
function time_of_day() {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 + Math.floor(now.getMilliseconds() / 10);
}

// How many minutes UTC is ahead of the local time at the moment `utc_ms` (milliseconds since
// 1970 in UTC), as the browser's Date tells it.
function timezone_offset_minutes(utc_ms) {
    return new Date(utc_ms).getTimezoneOffset();
}

// The bridge over the page's modules: `wakeup` (wakeup.js's wait), `screen` (screen.js, with the
// text twin beside it), `keys` (keys.js), `files` (files.js), `tone` (tone.js), `history`
// (history.js), `settings` (settings.js's PageSettings), the test hook's `tone_log` (null
// without it), and the page's own `page`: notice(text), ended(exit_status), announce(kind,
// text), line_entry(kind, prompt) and keep_awake(on).
export function make_platform({ wakeup, screen, keys, files, tone, history, settings, tone_log, page }) {
    return Object.freeze({
        // The flow's turn ends until the timer for `deadline_ms` (performance.now() time,
        // negative for none) fires or a browser event that the flow should look at comes
        // first; then `resume(by_event)` goes on with 0 for the timer, 1 for the event.
        wait: (deadline_ms, resume) => wakeup.wait(deadline_ms, resume),

        time_of_day,
        timezone_offset_minutes,

        // The oldest key press that the keys module queued, as one number (kind and code), or
        // -1 when none is queued.
        next_key: () => keys.next(),

        // The screen model's rows whose bits are set in `dirty_rows` (bit r-1 for row r), from
        // `cells` (CELL_BYTES a cell, row by row, read at once), and the cursor at `cursor_row`,
        // `cursor_column` (1-based), shown or not; `beep` flashes the screen.
        show_screen: (cells, dirty_rows, cursor_row, cursor_column, cursor_visible, beep) =>
            screen.update(cells, dirty_rows, cursor_row, cursor_column, cursor_visible, beep),

        // The size of the visitor's text whose name has these UTF-8 bytes, or -1 when there is
        // none; and at most `count` of its bytes from `offset` on.
        text_size: (name_bytes) => files.size(name_bytes),
        text_bytes: (name_bytes, offset, count) => files.bytes(name_bytes, offset, count),

        // The record of progress: `line` (ending in a line feed) added in one step, after
        // `header` when the history is empty, giving 1, or 0 when the storage is full or
        // refused; and the whole text ('' for none, null when it cannot be read). One code unit
        // a byte.
        history_append: (header, line) => history.append(header, line),
        history_text: () => history.text(),

        // The value of the page's setting `name` as an integer (a switch: 1 on, 0 off), 0 for
        // a name that the page does not have.
        setting: (name) => settings.value(name),

        // The audio context's state, one of numbers.js's AUDIO.
        audio_state: () => tone.state(),
        // The frame of the audio context that the listener hears now, and the one that the
        // audio thread renders now.
        heard_frame: () => tone.heard_frame(),
        render_frame: () => tone.render_frame(),
        // The page plays `samples` (a Float32Array of levels between -1 and 1 over the
        // program's memory, to be read during the call) from `start_frame` on, in place of
        // whatever it held for those frames and all after them.
        play: (start_frame, samples) => tone.play(start_frame, samples),
        // The page forgets the sound it holds; a context that rests wakes for the next run.
        clear_sound: (fade_frames) => tone.clear(fade_frames),
        wake_sound: () => tone.wake(),
        // The program's queue holds sound, silence included, up to `end_frame`: the context
        // rests only after it.
        hold_sound: (end_frame) => tone.hold(end_frame),
        // Every interval that the program's tone output queued, for the test hook: frequency,
        // length n, its frames [start, end) (on the clock while silent) and whether it played.
        tone_queued: (frequency_hz, units, start_frame, end_frame, playing) => {
            if (tone_log) tone_log.push({ frequency_hz, units, start_frame, end_frame, playing });
        },

        // A line for the visitor below the screen.
        notice: (text) => page.notice(text),
        // What a listener is told as it appears: `kind` is one of numbers.js's ANNOUNCEMENT
        // (the screen's words, the characters sent, the status line's values).
        announce: (kind, text) => page.announce(kind, text),
        // The program reads a line of `kind` (numbers.js's LINE) after `prompt`, or none.
        line_entry: (kind, prompt) => page.line_entry(kind, prompt),
        // The device's screen should stay awake (an exercise runs) or may sleep.
        keep_awake: (on) => page.keep_awake(on),
        // The program has ended with this exit status; its last screen stays.
        ended: (exit_status) => page.ended(exit_status),
    });
}

// The bridge of the export worker's own instance of the program (export-worker.js), which
// renders an exercise into a WAV file beside the page's, and makes the progress report: the one
// text it was given, the file's parts as they are made, the history it was given and the report.
// Every member is called on the worker's thread and returns at once. `text` holds the text's
// bytes in `text.bytes`; `download` takes the parts; `progress` holds the history's text in
// `progress.history` (as history.js keeps it) and takes the report; `settings_file` holds a
// settings file's bytes and the lines read of it.
export function make_export_platform({ text, download, progress, settings_file }) {
    return Object.freeze({
        // The size of the text that the worker was given, and at most `count` of its bytes
        // from `offset` on (whatever the name).
        text_size: () => text.bytes.length,
        text_bytes: (name_bytes, offset, count) => text.bytes.subarray(offset, offset + count),
        // The next part of the WAV's samples, a copy the worker may keep.
        download_audio: (bytes) => download.audio(bytes),
        // The WAV's header, made once the length is known.
        download_header: (bytes) => download.header(bytes),
        // The next part of the text that was sent, beside the sound.
        download_text: (bytes) => download.text(bytes),
        // How much of the exercise is sent (0 to 1), and the samples made so far.
        download_progress: (sent_fraction, samples) => download.progress(sent_fraction, samples),
        // Why the file cannot be made.
        download_failed: (message) => download.failed(message),

        // The clock of the report's days, as in the page.
        time_of_day,
        timezone_offset_minutes,
        // The history's text, as the page's bridge gives it.
        history_text: () => progress.history,
        // The report as text, and its chart's numbers as JSON ('' for no chart).
        progress_made: (report, chart) => progress.made(report, chart),

        // The settings file that the worker was given (its bytes in `settings_file.bytes`), and
        // each of its lines as the program read it.
        settings_file_size: () => settings_file.bytes.length,
        settings_file_bytes: (count) => settings_file.bytes.subarray(0, count),
        settings_file_line: (line, good, text) => settings_file.lines.push({ line, good, text }),
    });
}
