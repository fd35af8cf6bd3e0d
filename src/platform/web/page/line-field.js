// The text field for a soft keyboard while the program reads a line (a name, a speed) or the
// copy typed along while the copy check sends: what is typed into it reaches the program key by
// key, as Backspaces and characters, so that the program edits its own line just as it does for
// the keyboard. The field is open only while a line is read, labelled with the program's prompt,
// with the keyboard that suits the line.
import { LINE } from './numbers.js';
import { presses_of, presses_typing } from './keys.js';

const INPUT_MODES = { [LINE.NUMBER]: 'numeric', [LINE.TEXT]: 'text', [LINE.COPY]: 'text' };
const COPY_LABEL = 'Your copy (type what you hear)';

export class LineField {
    #field;
    #label;
    #keys;
    #sent = '';
    #copy = false;

    constructor(field, label, keys) {
        this.#field = field;
        this.#label = label;
        this.#keys = keys;
        field.addEventListener('input', () => this.#follow());
        field.addEventListener('keydown', (event) => {
            if (event.key !== 'Enter' || event.isComposing) return;
            event.preventDefault();
            this.#follow();
            keys.press(presses_of('Enter'));
            this.#clear();
        });
    }

    // The program reads a line of `kind` (numbers.js's LINE) after `prompt`, or none.
    line_entry(kind, prompt) {
        const open = kind !== LINE.NONE;
        this.#clear();
        this.#copy = kind === LINE.COPY;
        this.#field.disabled = !open;
        this.#field.inputMode = INPUT_MODES[kind] ?? 'text';
        this.#label.textContent = this.#copy ? COPY_LABEL : open ? prompt : 'Line';
    }

    // What the field holds now, passed on as the keys that turn the line sent so far into it.
    #follow() {
        const value = this.#field.value;
        let same = 0;
        while (same < value.length && same < this.#sent.length && value[same] === this.#sent[same]) ++same;
        const removed = [...this.#sent.slice(same)].length;
        const presses = [...Array(removed).fill(presses_of('Backspace')).flat(), ...presses_typing(value.slice(same))];
        this.#sent = value;
        this.#keys.press(presses);
        // The copy's Backspace takes back only the word under way: after a gap the field
        // starts afresh, so that it never shows what the copy no longer holds.
        if (this.#copy && /\s$/.test(value)) this.#clear();
    }

    #clear() {
        this.#field.value = '';
        this.#sent = '';
    }
}
