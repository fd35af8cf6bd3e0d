// The page's export worker: an instance of the program of its own, beside the page's, that
// measures and renders an exercise as a WAV file (the core's quentaro_export functions) and
// posts the file back in parts. It never touches the page's program, so that an exercise that
// runs there goes on undisturbed; the page stops a rendering by ending the worker.
//
// Messages in: { kind: 'measure' | 'make', id, choice }, the choice as download.js makes it;
// { kind: 'report', id, history }, the history's text as history.js keeps it.
// Messages out: { kind: 'ready', choices }, then for each request { kind: 'measured', id,
// samples } or, while making, 'audio' (bytes), 'text' (bytes), 'progress' and at the end
// 'made' (the header and the samples); { kind: 'failed', id, message } instead when it cannot;
// for a report, { kind: 'report', id, report, chart } (progress.js).
//
// The worker also makes the progress report of `quentaro --stats` from the page's history, and
// reads a settings file: { kind: 'settings', id, bytes } in, { kind: 'settings', id, lines } out
// (settings-file.js).
import create_quentaro from './quentaro.js';
import { make_export_platform } from './platform.js';

const CHOICES = ['speed', 'tone', 'groups', 'char_speed'];

let current = null; // the request being answered
const text = { bytes: new Uint8Array(0) };
const progress = { history: '', made: (report, chart) => post({ kind: 'report', report, chart }) };
const settings_file = { bytes: new Uint8Array(0), lines: [] };

// What the program's web platform calls in a worker: the one text, and the download's parts.
const platform = make_export_platform({
    text,
    download: {
        audio: (bytes) => post({ kind: 'audio', bytes }, [bytes.buffer]),
        header: (bytes) => (current.header = bytes),
        text: (bytes) => post({ kind: 'text', bytes }, [bytes.buffer]),
        progress: (sent_fraction, samples) => post({ kind: 'progress', sent_fraction, samples }),
        failed: (message) => (current.failed = message),
    },
    progress,
    settings_file,
});

function post(message, transfer = []) {
    self.postMessage({ id: current.id, ...message }, transfer);
}

const program = create_quentaro({
    platform,
    noInitialRun: true,
    locateFile: (name) => new URL(name, import.meta.url).href,
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
});

program.then((instance) => {
    const choices = {};
    CHOICES.forEach((name, which) => {
        choices[name] = {
            lowest: instance._quentaro_export_choice(which, 0),
            highest: instance._quentaro_export_choice(which, 1),
            default: instance._quentaro_export_choice(which, 2),
        };
    });
    self.postMessage({ kind: 'ready', choices });
});

self.onmessage = async (event) => {
    const instance = await program;
    const { kind, id, choice } = event.data;
    current = { id, header: null, failed: null };
    if (kind === 'settings') {
        settings_file.bytes = event.data.bytes;
        settings_file.lines = [];
        instance._quentaro_read_settings_file();
        post({ kind: 'settings', lines: settings_file.lines });
        return;
    }
    if (kind === 'report') {
        progress.history = event.data.history;
        instance._quentaro_progress_report();
        return;
    }
    text.bytes = choice.text || new Uint8Array(0);
    const source = choice.text ? 1 : 0;
    const run = kind === 'measure' ? instance._quentaro_export_length : instance._quentaro_export;
    const samples = run(
        source,
        choice.groups,
        choice.speed_wpm,
        choice.tone_hz,
        choice.char_speed_wpm,
        choice.seed,
        choice.itu ? 1 : 0,
        choice.volume_db,
    );
    if (samples < 0) post({ kind: 'failed', message: current.failed });
    else if (kind === 'measure') post({ kind: 'measured', samples });
    else post({ kind: 'made', samples, header: current.header }, [current.header.buffer]);
};
