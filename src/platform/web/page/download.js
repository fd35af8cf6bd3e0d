// The "Download audio" form: the same exercise as the program would sound it, as a WAV file with
// the text that was sent beside it, for practice away from the computer. The choices are those
// of the program (random groups with a count, one of the added texts, or VORLIK; the speed, the
// tone and the character speed of Farnsworth spacing); the export worker (export-worker.js)
// measures and renders the file with the program's own core, so that an exercise running in the
// page goes on undisturbed. The file comes in parts and is put together as a Blob of them, never
// as one array of all samples.
import { SAMPLE_RATE_HZ, WAV_HEADER_BYTES } from './numbers.js';

// The page makes files of up to an hour (345.6 MB of WAV).
const LONGEST_SAMPLES = 3600 * SAMPLE_RATE_HZ;
const MEASURE_AFTER_MS = 150;

const utf8 = new TextEncoder();

function element(tag, properties = {}, children = []) {
    const made = Object.assign(document.createElement(tag), properties);
    made.append(...children);
    return made;
}

// "7 min 10 s", or "1 h 2 min" from an hour on.
export function length_text(samples) {
    const seconds = Math.round(samples / SAMPLE_RATE_HZ);
    if (seconds >= 3600) return `${Math.floor(seconds / 3600)} h ${Math.floor(seconds / 60) % 60} min`;
    return `${Math.floor(seconds / 60)} min ${seconds % 60} s`;
}

// "345.6 MB", "812 kB", "940 bytes", as the terminal's summary gives them.
export function size_text(bytes) {
    if (bytes >= 1e6) return `${(bytes / 1e6).toFixed(1)} MB`;
    if (bytes >= 1e3) return `${Math.round(bytes / 1e3)} kB`;
    return `${bytes} bytes`;
}

// A seed of the browser's randomness, from which random groups are drawn, as the terminal's
// export draws them from one of the system's: two downloads are never alike.
function random_seed() {
    return crypto.getRandomValues(new Uint32Array(1))[0];
}

export class Download {
    #files;
    #itu_switch;
    #after_close;
    #volume_db;
    #panel;
    #form;
    #fields = {};
    #worker = null;
    #ready = null;
    #request = 0;
    #measured = null; // { id, choice, samples } of the choices shown
    #making = null; // { id, parts, text, started_ms }
    #measure_timer = 0;
    #urls = [];

    // `button` opens the form in `panel`; `files` is the page's texts (files.js); `after_close`
    // runs when the form is closed; the form's "whole ITU table" opens as `itu_switch` is;
    // `volume_db()` gives the tone's level that the page's settings choose, which the audio file
    // takes too.
    constructor(button, panel, files, after_close = () => {}, itu_switch = null, volume_db = () => 0) {
        this.#files = files;
        this.#itu_switch = itu_switch;
        this.#volume_db = volume_db;
        this.#after_close = after_close;
        this.#panel = panel;
        this.#build();
        button.addEventListener('click', () => this.#open());
    }

    #build() {
        const f = this.#fields;
        const number = (name, size) => element('input', { type: 'number', name, step: 1, size, required: true });
        const radio = (value, checked = false) => element('input', { type: 'radio', name: 'source', value, checked });
        f.groups_source = radio('groups', true);
        f.text_source = radio('text');
        f.demo_source = radio('demo');
        f.groups = number('groups', 6);
        f.text = element('select', { name: 'text' });
        // Each stands in the label of its choice, which names the choice alone.
        f.groups.setAttribute('aria-label', 'Number of random groups');
        f.text.setAttribute('aria-label', 'Text to send');
        f.speed = number('speed', 6);
        f.tone = number('tone', 6);
        // Empty: no Farnsworth spacing.
        f.char_speed = Object.assign(number('char_speed', 6), { required: false, placeholder: 'off' });
        f.itu = element('input', { type: 'checkbox', name: 'itu' });
        f.size = element('p', { id: 'download-size', className: 'quiet' });
        f.size.setAttribute('aria-live', 'polite');
        f.make = element('button', { type: 'submit', id: 'download-make', textContent: 'Make the file' });
        f.cancel = element('button', { type: 'button', id: 'download-cancel', textContent: 'Cancel', hidden: true });
        f.close = element('button', { type: 'button', textContent: 'Close' });
        f.progress = element('progress', { id: 'download-progress', max: 1, value: 0, hidden: true });
        f.progress_text = element('span', { id: 'download-progress-text', className: 'quiet' });
        f.progress_text.setAttribute('aria-live', 'polite');
        f.saved = element('p', { id: 'download-links' });
        const line = (...children) => element('p', {}, children);
        const label = (...children) => element('label', {}, children);
        this.#form = element('form', { id: 'download-form' }, [
            element('fieldset', {}, [
                element('legend', { textContent: 'Download audio: the same exercise as a WAV file, with the text beside it' }),
                line(
                    label(f.groups_source, ' random groups: ', f.groups),
                    ' ',
                    label(f.text_source, ' a text: ', f.text),
                    ' ',
                    label(f.demo_source, ' VORLIK'),
                ),
                line(
                    label('Speed ', f.speed, ' wpm'),
                    ' ',
                    label('tone ', f.tone, ' Hz'),
                    ' ',
                    label('character speed ', f.char_speed, ' wpm'),
                    ' ',
                    label(f.itu, ' whole ITU table'),
                ),
                f.size,
                line(f.make, ' ', f.cancel, ' ', f.close, ' ', f.progress, ' ', f.progress_text),
                f.saved,
            ]),
        ]);
        this.#panel.append(this.#form);
        // What is typed here is the form's: it must not reach the program's keys.
        this.#form.addEventListener('keydown', (event) => event.stopPropagation());
        this.#form.addEventListener('input', () => this.#choices_changed());
        // Texts may have been added since the form was opened.
        f.text.addEventListener('focus', () => this.#list_texts());
        f.text_source.addEventListener('focus', () => this.#list_texts());
        this.#form.addEventListener('submit', (event) => {
            event.preventDefault();
            this.#make();
        });
        f.cancel.addEventListener('click', () => this.#cancel());
        f.close.addEventListener('click', () => {
            this.#cancel();
            this.#panel.hidden = true;
            this.#after_close();
        });
    }

    async #open() {
        this.#panel.hidden = false;
        this.#list_texts();
        // Keys typed next belong to the form, not to the program behind the button.
        this.#form.querySelector('input[name=source]:checked').focus();
        const { choices } = await this.#start_worker();
        const f = this.#fields;
        for (const [name, field] of [
            ['speed', f.speed],
            ['tone', f.tone],
            ['groups', f.groups],
            ['char_speed', f.char_speed],
        ]) {
            field.min = choices[name].lowest;
            field.max = choices[name].highest;
            if (field.value === '' && field.required) field.value = choices[name].default;
        }
        if (this.#itu_switch) f.itu.checked = this.#itu_switch.checked;
        this.#choices_changed();
    }

    // The visitor's texts; VORLIK has a choice of its own.
    #list_texts() {
        const f = this.#fields;
        const chosen = f.text.value;
        const names = this.#files.names().filter((name) => name !== 'VORLIK');
        f.text.replaceChildren(...names.map((name) => element('option', { value: name, textContent: name })));
        if (names.includes(chosen)) f.text.value = chosen;
        f.text_source.disabled = names.length === 0;
        f.text.disabled = names.length === 0;
        if (names.length === 0) f.text.append(element('option', { textContent: '(add a text first)' }));
        if (f.text_source.checked && f.text_source.disabled) f.groups_source.checked = true;
    }

    #start_worker() {
        if (!this.#ready) {
            this.#worker = new Worker(new URL('export-worker.js', import.meta.url), { type: 'module' });
            this.#ready = new Promise((resolve) => {
                this.#worker.onmessage = (event) => {
                    if (event.data.kind === 'ready') resolve(event.data);
                    else this.#answer(event.data);
                };
            });
            // A worker that cannot load or whose program stops answers nothing more.
            this.#worker.onerror = (event) => {
                event.preventDefault();
                this.#failed(event.message || 'the export worker stopped');
                this.#fields.size.textContent = 'The export worker stopped; close the form and open it again.';
                this.#worker = null;
                this.#ready = null;
            };
        }
        return this.#ready;
    }

    // The choices as the worker takes them, or a message when a field is out of its bounds.
    #choice() {
        const f = this.#fields;
        for (const field of [f.speed, f.tone, f.groups, f.char_speed]) {
            if (!field.checkValidity()) {
                const name = field === f.char_speed ? 'character speed' : field.name;
                return { error: `${name}: a whole number from ${field.min} to ${field.max}${field.required ? '' : ', or empty'}` };
            }
        }
        const name = f.text_source.checked ? f.text.value : f.demo_source.checked ? 'VORLIK' : null;
        const key = name === null ? null : utf8.encode(name);
        const size = key === null ? -1 : this.#files.size(key);
        const text = size < 0 ? null : this.#files.bytes(key, 0, size);
        if (name !== null && !text) return { error: `no text ${name}` };
        return {
            name,
            text: text ? text.slice() : null,
            groups: Number(f.groups.value),
            speed_wpm: Number(f.speed.value),
            tone_hz: Number(f.tone.value),
            // 0 for an empty field: none.
            char_speed_wpm: Number(f.char_speed.value),
            seed: random_seed(),
            itu: f.itu.checked,
            volume_db: this.#volume_db(),
        };
    }

    #choices_changed() {
        this.#measured = null;
        this.#fields.make.disabled = true;
        this.#fields.size.textContent = 'Measuring…';
        clearTimeout(this.#measure_timer);
        this.#measure_timer = setTimeout(() => this.#measure(), MEASURE_AFTER_MS);
    }

    async #measure() {
        const choice = this.#choice();
        if (choice.error) {
            this.#fields.size.textContent = choice.error;
            return;
        }
        await this.#start_worker();
        const id = ++this.#request;
        this.#worker.postMessage({ kind: 'measure', id, choice });
        this.#measured = { id, choice, samples: null };
    }

    #make() {
        const measured = this.#measured;
        if (!measured || measured.samples === null || this.#making) return;
        this.#forget_links();
        const id = ++this.#request;
        this.#making = { id, choice: measured.choice, parts: [], text: [], started_ms: performance.now() };
        this.#worker.postMessage({ kind: 'make', id, choice: measured.choice });
        this.#show_making(true);
        this.#show_progress(0, 0);
    }

    #cancel() {
        if (!this.#making) return;
        // The worker renders without a pause: it is ended, and a new one starts when needed.
        this.#worker.terminate();
        this.#worker = null;
        this.#ready = null;
        this.#making = null;
        this.#show_making(false);
        this.#fields.progress_text.textContent = 'Cancelled.';
        this.#choices_changed();
    }

    #answer(message) {
        const f = this.#fields;
        const making = this.#making;
        if (making && message.id === making.id) {
            if (message.kind === 'audio') making.parts.push(message.bytes);
            else if (message.kind === 'text') making.text.push(message.bytes);
            else if (message.kind === 'progress') this.#show_progress(message.sent_fraction, message.samples);
            else if (message.kind === 'made') this.#made(message.header, message.samples);
            else if (message.kind === 'failed') this.#failed(message.message);
            return;
        }
        const measured = this.#measured;
        if (!measured || message.id !== measured.id) return;
        if (message.kind === 'failed') {
            f.size.textContent = `It cannot be made: ${message.message}.`;
            return;
        }
        measured.samples = message.samples;
        const bytes = WAV_HEADER_BYTES + 2 * message.samples;
        if (message.samples > LONGEST_SAMPLES) {
            f.size.textContent =
                `${length_text(message.samples)} of audio: longer than the hour that the page makes at most; ` +
                'choose fewer groups or a higher speed.';
            return;
        }
        f.size.textContent = `${length_text(message.samples)} of audio: a WAV file of ${size_text(bytes)}.`;
        f.make.disabled = false;
    }

    #show_making(making) {
        const f = this.#fields;
        f.make.hidden = making;
        f.cancel.hidden = !making;
        f.progress.hidden = !making;
        for (const field of this.#form.querySelectorAll('input, select')) field.disabled = making;
        if (!making) this.#list_texts();
    }

    #show_progress(sent_fraction, samples) {
        const f = this.#fields;
        f.progress.value = sent_fraction;
        f.progress_text.textContent = `${Math.floor(sent_fraction * 100)}% of the text, ${length_text(samples)} of audio`;
    }

    #made(header, samples) {
        const { choice, parts, text, started_ms } = this.#making;
        this.#making = null;
        this.#show_making(false);
        // The speed as the status line shows it: "30-20wpm" for characters at 30 and the text at 20.
        const speed = `${choice.char_speed_wpm > 0 ? `${choice.char_speed_wpm}-` : ''}${choice.speed_wpm}wpm`;
        const base = choice.name === null ? `groups-${choice.groups}-${speed}` : `${choice.name.replace(/\.[^.]*$/, '')}-${speed}`;
        const audio = new Blob([header, ...parts], { type: 'audio/wav' });
        const sent = new Blob(text, { type: 'text/plain' });
        const seconds = ((performance.now() - started_ms) / 1000).toFixed(1);
        this.#fields.progress_text.textContent = `Made in ${seconds} s.`;
        this.#fields.saved.replaceChildren(
            this.#link(audio, `${base}.wav`, `Save ${base}.wav (${length_text(samples)}, ${size_text(audio.size)})`),
            ' ',
            this.#link(sent, `${base}.wav.txt`, `Save the text ${base}.wav.txt`),
        );
    }

    #failed(message) {
        this.#making = null;
        this.#show_making(false);
        this.#fields.progress_text.textContent = `It could not be made: ${message}.`;
    }

    #link(blob, name, label) {
        const url = URL.createObjectURL(blob);
        this.#urls.push(url);
        return element('a', { href: url, download: name, textContent: label });
    }

    #forget_links() {
        for (const url of this.#urls) URL.revokeObjectURL(url);
        this.#urls = [];
        this.#fields.saved.replaceChildren();
    }
}
