// The page's switches, each a checkbox in the row of controls below the screen, kept for the
// next visit where the browser allows it.
const PREFIX = 'quentaro.';

function load(name) {
    try {
        return localStorage.getItem(PREFIX + name);
    } catch {
        return null;
    }
}

function save(name, value) {
    try {
        localStorage.setItem(PREFIX + name, value);
    } catch {
        // Storage refused (a private window): the switch holds for this visit only.
    }
}

// Wires the checkbox `input` as the switch `name`: `apply(on)` runs now with the kept (or
// the checkbox's own) state, and at every change. `forced` (true or false), where the address
// asks for it, holds for this visit over the kept state, until the visitor changes it.
export function switch_setting(name, input, apply, initial = input.checked, forced = null) {
    const kept = load(name);
    input.checked = forced ?? (kept === null ? initial : kept === 'on');
    apply(input.checked);
    input.addEventListener('change', () => {
        save(name, input.checked ? 'on' : 'off');
        apply(input.checked);
    });
}

// The settings that the program reads through the bridge at the start of every exercise, each
// by its name.
export class PageSettings {
    #readers = new Map();

    // The setting `name` is what `read()` gives (a number, or a boolean for a switch).
    define(name, read) {
        this.#readers.set(name, read);
    }

    // Its value as an integer; 0 for a name without a setting.
    value(name) {
        const read = this.#readers.get(name);
        return read ? Math.trunc(Number(read())) || 0 : 0;
    }
}
