// Puts the page together: the browser's services that the program's web platform calls, the
// program itself (quentaro.js and its .wasm), the end of a run and the start of the next.
// With "?test" in the address, a test hook reads the screen model and the played samples.
import create_quentaro from './quentaro.js';
import { Download } from './download.js';
import { Files } from './files.js';
import { Keys } from './keys.js';
import { ROWS, COLUMNS, SAMPLE_RATE_HZ } from './numbers.js';
import { make_platform } from './platform.js';
import { Screen } from './screen.js';
import { Tone } from './tone.js';
import { Wakeup } from './wakeup.js';

const query = new URLSearchParams(location.search);
const test_mode = query.has('test');
// A worklet records every sample played only when a test asks for it.
const record_sound = test_mode && query.has('record');
const element = (id) => document.getElementById(id);

const timings = { start: performance.now(), first_screen: null, updates: 0, last_update: null };
const state = { running: false, ended: null, notices: [] };
// With the test hook: every interval that the program's tone output queued.
const tone_log = test_mode ? { push: (interval) => intervals_queued.push({ ...interval, at_ms: performance.now() }) } : null;
const intervals_queued = [];

const wakeup = new Wakeup();
const tone = new Tone(() => wakeup.notify());
const files = new Files((added) => {
    show_texts();
    element('added').textContent = `Added: ${added.join(', ')}`;
});
const keys = new Keys(document, () => {
    tone.start();
    wakeup.notify();
});

function show_texts() {
    element('texts').textContent = files.names().join(', ');
}

function notice(text) {
    state.notices.push(text);
    const line = document.createElement('p');
    line.textContent = text;
    element('notices').append(line);
}

function ended(exit_status) {
    state.running = false;
    state.ended = exit_status;
    wakeup.forget();
    element('ended').hidden = false;
    element('restart').focus();
}

let screen = null;

function start() {
    keys.clear();
    state.ended = null;
    state.running = true;
    element('ended').hidden = true;
    element('screen').focus();
    const platform = make_platform({ wakeup, screen, keys, files, tone, tone_log, notice, ended });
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
    const [font, demo] = await Promise.all([
        fetch('font-8x16.bin').then((response) => response.arrayBuffer()),
        fetch('VORLIK').then((response) => (response.ok ? response.arrayBuffer() : null)),
        tone.prepare({ recorder_url: record_sound ? 'tone-recorder.js' : null }),
    ]);
    if (demo) files.add('VORLIK', new Uint8Array(demo));
    show_texts();
    screen = new Screen(element('screen'), element('blink'), element('cursor'), new Uint8Array(font), () => {
        const now = performance.now();
        if (timings.first_screen === null) timings.first_screen = now;
        timings.last_update = now;
        ++timings.updates;
        if (test_mode && window.quentaro_test.on_update) window.quentaro_test.on_update(now);
    });
    files.attach(element('add-files'), element('file-input'), document.body, () => element('screen').focus());
    new Download(element('download-audio'), element('download'), files, () => element('screen').focus());
    element('restart').addEventListener('click', () => start());
    await start();
}

if (test_mode) {
    // The test hook: the screen model's cells and the samples that were played.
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
        cursor: () => screen.cursor(),
        audio_state: () => tone.state(),
        output_latency_ms: () => ((tone.render_frame() - tone.heard_frame()) * 1000) / SAMPLE_RATE_HZ,
        tone_stats: () => tone.ask('stats'),
        recording: () => tone.ask('recording'),
        add_text: (name, text) => files.add(name, new TextEncoder().encode(text)),
        tone_log: () => intervals_queued,
    };
}

main();
