// The page's settings as the terminal program's settings file: "Save settings" writes the
// page's switches and fields as its `name = value` lines, and "Load settings" sets them from
// such a file, read by the program's own reading of it in the export worker's instance, and
// names the lines that it leaves out.

// The file's names of the page's switches and fields, with the element of each.
const SWITCHES = [
    ['copy', 'copy-check'],
    ['weak', 'weak-characters'],
    ['itu', 'itu-table'],
    ['koch', 'koch'],
];
const FIELDS = [
    ['char-speed', 'char-speed'],
    ['minutes', 'minutes'],
    ['chars', 'chars'],
    ['group-length', 'group-length'],
    ['delay', 'delay'],
    ['volume', 'volume'],
];
const LESSON = 'lesson';
// The volume's field holds 0 for the usual level, which the file leaves out.
const EMPTY = { volume: '0' };

// The text of the settings file for the page's elements as they are now (`element(id)` finds
// one) and the lesson chosen (0 for the history's).
export function settings_file_text(element, chosen_lesson) {
    const lines = ['# quentaro settings, as the page had them'];
    for (const [name, id] of SWITCHES) lines.push(`${name} = ${element(id).checked ? 'yes' : 'no'}`);
    if (element('koch').checked && chosen_lesson > 0) lines.push(`${LESSON} = ${chosen_lesson}`);
    for (const [name, id] of FIELDS) {
        const field = element(id);
        const value = field.value.trim();
        if (value !== '' && value !== EMPTY[name] && field.checkValidity()) lines.push(`${name} = ${value}`);
    }
    return lines.join('\n') + '\n';
}

// Sets the page's elements from the lines that the program read of a file: each { line, good,
// text }, the option ("--tone=600") of a good line or the message of a wrong one. A switch or
// field that the file does not name is set off or emptied. Gives the messages of the lines left
// out, with those of the options that the page does not have.
export function apply_settings_file(element, lines) {
    const given = new Map();
    const messages = [];
    for (const { line, good, text } of lines) {
        if (!good) {
            messages.push(text);
            continue;
        }
        const [option, value = ''] = text.replace(/^--/, '').split(/=(.*)/s);
        const known = option === LESSON || SWITCHES.some(([name]) => name === option) || FIELDS.some(([name]) => name === option);
        if (known) given.set(option, value);
        else messages.push(`config line ${line}: the page has no --${option}`);
    }
    // The copy check before the Koch lessons, which bring it with them.
    for (const [name, id] of SWITCHES) {
        const input = element(id);
        input.checked = given.has(name);
        input.dispatchEvent(new Event('change'));
    }
    for (const [name, id] of FIELDS) {
        const field = element(id);
        field.value = given.get(name) ?? EMPTY[name] ?? '';
        field.dispatchEvent(new Event('input'));
    }
    if (given.has(LESSON)) {
        const select = element(LESSON);
        select.value = given.get(LESSON);
        select.dispatchEvent(new Event('change'));
    }
    return messages;
}

// The two buttons and what they tell in `notes`; `read(bytes)` gives the program's lines of a
// file's bytes.
export class SettingsFile {
    #element;
    #notes;
    #read;

    constructor({ save_button, load_button, file_input, notes, element, chosen_lesson, read }) {
        this.#element = element;
        this.#notes = notes;
        this.#read = read;
        let url = null;
        save_button.addEventListener('click', () => {
            if (url) URL.revokeObjectURL(url);
            url = URL.createObjectURL(new Blob([settings_file_text(element, chosen_lesson())], { type: 'application/octet-stream' }));
            const link = document.createElement('a');
            link.href = url;
            link.download = 'config';
            link.click();
            notes.textContent = 'Settings saved as the file config (for ~/.config/quentaro/config).';
        });
        load_button.addEventListener('click', () => file_input.click());
        file_input.addEventListener('change', async () => {
            const [file] = file_input.files;
            file_input.value = '';
            if (file) await this.#load(file.name, new Uint8Array(await file.arrayBuffer()));
        });
    }

    async #load(name, bytes) {
        const lines = await this.#read(bytes);
        if (lines === null) {
            this.#notes.textContent = 'The settings cannot be read: the worker stopped.';
            return;
        }
        const messages = apply_settings_file(this.#element, lines);
        this.#notes.textContent = [`Settings loaded from ${name}.`, ...messages].join('\n');
    }
}

// The lines that the program reads of a file's bytes, from an export worker of its own that
// ends once it has answered; null when the worker stops.
export function read_in_worker(bytes) {
    return new Promise((resolve) => {
        const worker = new Worker(new URL('export-worker.js', import.meta.url), { type: 'module' });
        const done = (lines) => {
            worker.terminate();
            resolve(lines);
        };
        worker.onmessage = (event) => {
            if (event.data.kind === 'ready') worker.postMessage({ kind: 'settings', id: 1, bytes });
            else if (event.data.kind === 'settings') done(event.data.lines);
        };
        worker.onerror = (event) => {
            event.preventDefault();
            done(null);
        };
    });
}
