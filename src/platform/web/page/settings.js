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
// the checkbox's own) state, and at every change.
export function switch_setting(name, input, apply, initial = input.checked) {
    const kept = load(name);
    input.checked = kept === null ? initial : kept === 'on';
    apply(input.checked);
    input.addEventListener('change', () => {
        save(name, input.checked ? 'on' : 'off');
        apply(input.checked);
    });
}
