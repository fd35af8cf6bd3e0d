// The page's switches and fields, each in the row of controls below the screen, kept for the
// next visit where the browser allows it.
const PREFIX = 'quentaro.';

export function load(name) {
    try {
        return localStorage.getItem(PREFIX + name);
    } catch {
        return null;
    }
}

// Keeps `value` under `name`; null forgets it.
export function save(name, value) {
    try {
        if (value === null) localStorage.removeItem(PREFIX + name);
        else localStorage.setItem(PREFIX + name, value);
    } catch {
        // Storage refused (a private window): the setting holds for this visit only.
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

// Wires the number field `input` as the setting `name`, its value kept for the next visit;
// gives what reads it: the whole number within the field's bounds, or 0 for a field that is
// empty or holds anything else (the option is off).
export function number_setting(name, input) {
    const kept = load(name);
    if (kept !== null) input.value = kept;
    input.addEventListener('input', () => save(name, input.value === '' ? null : input.value));
    return () => (input.value !== '' && input.checkValidity() ? Number(input.value) : 0);
}

// Wires the text field `input` as the setting `name`, its value kept for the next visit; gives
// what reads it: the text when the field's pattern takes it, or '' (the option is off).
export function text_setting(name, input) {
    const kept = load(name);
    if (kept !== null) input.value = kept;
    input.addEventListener('input', () => save(name, input.value === '' ? null : input.value));
    return () => (input.checkValidity() ? input.value.trim() : '');
}
