// Puts the page together: the browser's services that the program's web platform calls, the
// program itself (quentaro.js and its .wasm), the page's controls below the screen, the end of
// a run and the start of the next. With "?test" in the address, a test hook reads the screen
// model, the text twin and the played samples.
import create_quentaro from './quentaro.js';
import { Download } from './download.js';
import { Files } from './files.js';
import { History } from './history.js';
import { Keypad } from './keypad.js';
import { Keys } from './keys.js';
import { LineField } from './line-field.js';
import { LessonChoice } from './lesson-choice.js';
import {
    CHAR_SPEED_WPM,
    EXERCISE_CHARACTERS,
    EXERCISE_MINUTES,
    GROUP_LENGTH,
    LINE,
    ROWS,
    COLUMNS,
    SAMPLE_RATE_HZ,
    START_DELAY_SECONDS,
    VOLUME_DB,
} from './numbers.js';
import { keep_offline } from './offline.js';
import { make_platform } from './platform.js';
import { Reader } from './reader.js';
import { Screen } from './screen.js';
import { Progress, offer_history_download } from './progress.js';
import { PageSettings, number_setting, switch_setting, text_setting } from './settings.js';
import { SettingsFile, read_in_worker } from './settings-file.js';
import { TextList } from './texts.js';
import { Tone } from './tone.js';
import { WakeLock } from './wake-lock.js';
import { Wakeup } from './wakeup.js';

const query = new URLSearchParams(location.search);
const test_mode = query.has('test');
// A worklet records every sample played only when a test asks for it.
const record_sound = test_mode && query.has('record');
const element = (id) => document.getElementById(id);

const timings = { start: performance.now(), first_screen: null, updates: 0, last_update: null };
const state = { running: false, ended: null, notices: [], line: null };
// With the test hook: every interval that the program's tone output queued.
const tone_log = test_mode ? { push: (interval) => intervals_queued.push({ ...interval, at_ms: performance.now() }) } : null;
const intervals_queued = [];

const focus_screen = () => element('screen').focus({ preventScroll: true });
const wakeup = new Wakeup();
const tone = new Tone(() => wakeup.notify(), wakeup);
const keys = new Keys(element('screen'), () => {
    tone.start();
    wakeup.notify();
});
const reader = new Reader(element('screen-text'), element('announcements'), wakeup);
const line_field = new LineField(element('line-field'), element('line-label'), keys);
const text_list = new TextList(element('texts'), keys, focus_screen);
const wake_lock = new WakeLock();
const history = new History();
// What the program reads of the page's switches at the start of every exercise.
const settings = new PageSettings();
const files = new Files(({ added, refused }) => {
    text_list.show(files.names());
    const lines = [];
    if (added.length > 0) lines.push(`Added: ${added.join(', ')}`);
    for (const { name, reason } of refused) lines.push(`Not added: ${name} (${reason}).`);
    element('added').textContent = lines.join(' ');
});
new Keypad(document.querySelector('#keypad .keys'), keys);
const lesson_choice = new LessonChoice(element('lesson'));
// The running program, once it has started.
let program = null;

// The history's lesson, as the program reads it, in the list beside the switch.
function show_lesson() {
    if (program) lesson_choice.from_history = program._quentaro_current_lesson();
}

// The history as the program keeps it; after each record the list shows the lesson anew, once
// the program's call has returned.
const kept_history = {
    append: (header, line) => {
        const kept = history.append(header, line);
        setTimeout(show_lesson);
        return kept;
    },
    text: () => history.text(),
};

function notice(text) {
    state.notices.push(text);
    const line = document.createElement('p');
    line.textContent = text;
    element('notices').append(line);
}

function line_entry(kind, prompt) {
    state.line = { kind, prompt };
    line_field.line_entry(kind, prompt);
    text_list.line_entry(kind);
}

function ended(exit_status) {
    reader.catch_up();
    state.running = false;
    state.ended = exit_status;
    wakeup.forget();
    wake_lock.keep_awake(false);
    line_entry(LINE.NONE, '');
    element('ended').hidden = false;
    element('restart').focus();
}

let screen = null;

function start() {
    keys.clear();
    state.ended = null;
    state.running = true;
    element('ended').hidden = true;
    focus_screen();
    const view = {
        update: (cells, dirty_rows, ...cursor) => {
            screen.update(cells, dirty_rows, ...cursor);
            reader.update(cells, dirty_rows);
        },
    };
    const page = {
        notice,
        ended,
        announce: (kind, text) => reader.announce(kind, text),
        line_entry,
        keep_awake: (on) => wake_lock.keep_awake(on),
    };
    // A wait without a deadline is a wait for the visitor: the text twin shows the screen first.
    const flow_wakeup = {
        wait: (deadline_ms, resume) => {
            if (deadline_ms < 0) reader.catch_up();
            wakeup.wait(deadline_ms, resume);
        },
    };
    const platform = make_platform({
        wakeup: flow_wakeup,
        screen: view,
        keys,
        files,
        tone,
        history: kept_history,
        settings,
        tone_log,
        page,
    });
    return create_quentaro({
        platform,
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        // A fault of the program itself (it never should): the page still says that it ended.
        onAbort: (reason) => {
            console.error('quentaro: the program stopped:', reason);
            ended(-1);
        },
    });
}

async function main() {
    switch_setting('say-sent', element('say-sent'), (on) => {
        reader.say_sent = on;
    });
    // The copy check: "?copy" in the address turns it on for this visit.
    const copy_check = element('copy-check');
    // The switch as the visitor set it, which it shows again when Koch lessons are turned off.
    let copy_chosen = false;
    switch_setting('copy', copy_check, (on) => (copy_chosen = on), false, query.has('copy') ? true : null);
    settings.define('copy', () => copy_check.checked);
    const weak = element('weak-characters');
    switch_setting('weak', weak, () => {});
    settings.define('weak', () => weak.checked);
    const itu = element('itu-table');
    switch_setting('itu', itu, () => {});
    settings.define('itu', () => itu.checked);
    const touch = matchMedia('(pointer: coarse)').matches;
    switch_setting('keys', element('show-keys'), (on) => document.documentElement.classList.toggle('keys-shown', on), touch);
    const char_speed = element('char-speed');
    char_speed.min = CHAR_SPEED_WPM.LOWEST;
    char_speed.max = CHAR_SPEED_WPM.HIGHEST;
    settings.define('char_speed', number_setting('char-speed', char_speed));
    const koch = element('koch');
    switch_setting('koch', koch, (on) => {
        lesson_choice.enabled = on;
        // Koch lessons bring the copy check with them, and its switch says so.
        copy_check.checked = on || copy_chosen;
        copy_check.disabled = on;
    });
    settings.define('koch', () => koch.checked);
    settings.define('lesson', () => lesson_choice.chosen);
    // An exercise's length in minutes or characters, its groups' length, the countdown before it.
    for (const [id, bounds] of [
        ['minutes', EXERCISE_MINUTES],
        ['chars', EXERCISE_CHARACTERS],
        ['delay', START_DELAY_SECONDS],
    ]) {
        const field = element(id);
        field.min = bounds.LOWEST;
        field.max = bounds.HIGHEST;
        settings.define(id, number_setting(id, field));
    }
    // The tone's level: a slider that says its decibels, for the eye and for a screen reader.
    const volume = element('volume');
    volume.min = VOLUME_DB.LOWEST;
    volume.max = VOLUME_DB.HIGHEST;
    const read_volume = number_setting('volume', volume);
    const show_volume = () => {
        element('volume-value').textContent = `${volume.value} dB`;
        volume.setAttribute('aria-valuetext', `${volume.value} dB`);
    };
    show_volume();
    volume.addEventListener('input', show_volume);
    settings.define('volume', read_volume);
    const group_length = element('group-length');
    // One length, or two joined by a hyphen, each of one or two digits; the bounds and their
    // order are checked as the text is read.
    group_length.pattern = '\\s*\\d{1,2}(\\s*-\\s*\\d{1,2})?\\s*';
    const group_length_text = text_setting('group-length', group_length);
    const group_lengths = () => {
        const [shortest, longest = shortest] = group_length_text().split('-').map(Number);
        const within = (length) => length >= GROUP_LENGTH.SHORTEST && length <= GROUP_LENGTH.LONGEST;
        return within(shortest) && within(longest) && shortest <= longest ? [shortest, longest] : [GROUP_LENGTH.USUAL, GROUP_LENGTH.USUAL];
    };
    settings.define('group_length_shortest', () => group_lengths()[0]);
    settings.define('group_length_longest', () => group_lengths()[1]);
    const [font, demo] = await Promise.all([
        fetch('font-8x16.bin').then((response) => response.arrayBuffer()),
        fetch('VORLIK').then((response) => (response.ok ? response.arrayBuffer() : null)),
        tone.prepare({ recorder_url: record_sound ? 'tone-recorder.js' : null }),
    ]);
    if (demo) files.add('VORLIK', new Uint8Array(demo));
    text_list.show(files.names());
    screen = new Screen(element('screen'), element('blink'), element('cursor'), new Uint8Array(font), () => {
        const now = performance.now();
        if (timings.first_screen === null) timings.first_screen = now;
        timings.last_update = now;
        ++timings.updates;
        if (test_mode && window.quentaro_test.on_update) window.quentaro_test.on_update(now);
    });
    files.attach(element('add-files'), element('file-input'), document.body, focus_screen);
    new Download(element('download-audio'), element('download'), files, focus_screen, itu, read_volume);
    new Progress(element('show-progress'), element('progress'), history, focus_screen);
    offer_history_download(element('download-history'), history, notice);
    new SettingsFile({
        save_button: element('save-settings'),
        load_button: element('load-settings'),
        file_input: element('settings-input'),
        notes: element('settings-notes'),
        element,
        chosen_lesson: () => lesson_choice.chosen,
        read: read_in_worker,
    });
    element('restart').addEventListener('click', async () => {
        program = await start();
        show_lesson();
    });
    program = await start();
    show_lesson();
    keep_offline();
}

if (test_mode) {
    // The test hook: the screen model's cells, the text twin, and the samples that were played.
    window.quentaro_test = {
        timings,
        state,
        // Called after every screen update with its time, when a test sets it.
        on_update: null,
        cell: (row, column) => screen.cell(row, column),
        row_text: (row) => {
            let text = '';
            for (let column = 1; column <= COLUMNS; ++column) text += String.fromCharCode(screen.cell(row, column).glyph);
            return text;
        },
        screen_text: () => {
            const rows = [];
            for (let row = 1; row <= ROWS; ++row) rows.push(window.quentaro_test.row_text(row));
            return rows;
        },
        twin_text: () => reader.text(),
        device_picture: () => screen.device_picture(),
        wake_lock_held: () => wake_lock.held(),
        cursor: () => screen.cursor(),
        audio_state: () => tone.state(),
        // The frame heard now, with the moment on the page's clock.
        heard_now: () => ({ frame: tone.heard_frame(), at_ms: performance.now() }),
        output_latency_ms: () => ((tone.render_frame() - tone.heard_frame()) * 1000) / SAMPLE_RATE_HZ,
        tone_stats: () => tone.ask('stats'),
        recording: () => tone.ask('recording'),
        add_text: (name, text) => files.add(name, new TextEncoder().encode(text)),
        add_files: (list) => files.add_files(list),
        tone_log: () => intervals_queued,
    };
}

main();
