// Turns `keydown` events into the key presses of a PC keyboard as the terminal delivers them:
// a character byte, or a scan code for a key without a character, or the break (Ctrl+C).
// Each press is one number: its kind (numbers.js's KEY_KIND) shifted by KEY_KIND_SHIFT, with
// the byte or the scan code below.
import { KEY_KIND, KEY_KIND_SHIFT, SCAN } from './numbers.js';

const CHARACTER = KEY_KIND.CHARACTER << KEY_KIND_SHIFT;
const SCAN_CODE = KEY_KIND.SCAN_CODE << KEY_KIND_SHIFT;
const BREAK = KEY_KIND.BREAK << KEY_KIND_SHIFT;

// The browser's names of the keys without a character.
// prettier-ignore
const SCAN_CODES = {
    F1: SCAN.F1, F2: SCAN.F2, F3: SCAN.F3, F4: SCAN.F4, F5: SCAN.F5, F6: SCAN.F6, F7: SCAN.F7, F8: SCAN.F8,
    F9: SCAN.F9, F10: SCAN.F10, F11: SCAN.F11, F12: SCAN.F12,
    Home: SCAN.HOME, ArrowUp: SCAN.UP, PageUp: SCAN.PAGE_UP, ArrowLeft: SCAN.LEFT, ArrowRight: SCAN.RIGHT, End: SCAN.END,
    ArrowDown: SCAN.DOWN, PageDown: SCAN.PAGE_DOWN, Insert: SCAN.INSERT, Delete: SCAN.DELETE,
};

const CONTROL_CHARACTERS = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

// Keys left to the browser even though they are delivered: reload, full screen, developer tools.
const BROWSER_KEYS = new Set(['F5', 'F11', 'F12']);

const utf8 = new TextEncoder();

// The presses for one `keydown` event, and whether the browser must not act on it too.
export function key_presses(event) {
    const key = event.key;
    if (event.isComposing || key === 'Dead' || key === 'Process' || key === 'Unidentified') return { presses: [], take: false };
    if (key === 'Cancel' || (event.ctrlKey && !event.altKey && (key === 'c' || key === 'C'))) return { presses: [BREAK], take: true };
    if (key in SCAN_CODES) return { presses: [SCAN_CODE | SCAN_CODES[key]], take: !BROWSER_KEYS.has(key) };
    if (key === 'Tab' && event.shiftKey) return { presses: [SCAN_CODE | SCAN.BACK_TAB], take: true };
    if (key in CONTROL_CHARACTERS) return { presses: [CHARACTER | CONTROL_CHARACTERS[key]], take: true };
    if ([...key].length !== 1) return { presses: [], take: false };
    // Ctrl with a letter gives its control byte, as on a terminal; Ctrl with Alt is AltGr on
    // some systems and gives the character itself. Browser shortcuts keep working.
    if ((event.ctrlKey && !event.altKey) || event.metaKey) {
        const code = key.toUpperCase().charCodeAt(0);
        if (event.ctrlKey && code >= 0x40 && code <= 0x5f) return { presses: [CHARACTER | (code & 0x1f)], take: false };
        return { presses: [], take: false };
    }
    // Any other character, typed or with Alt, byte by byte in UTF-8 as a terminal sends it.
    return { presses: Array.from(utf8.encode(key), (byte) => CHARACTER | byte), take: true };
}

export class Keys {
    #queue = [];

    // `on_press` runs after every event that queued a press.
    constructor(target, on_press) {
        target.addEventListener('keydown', (event) => {
            const { presses, take } = key_presses(event);
            if (take) event.preventDefault();
            if (presses.length === 0) return;
            this.#queue.push(...presses);
            on_press();
        });
    }

    // The oldest queued press, or -1.
    next() {
        return this.#queue.length > 0 ? this.#queue.shift() : -1;
    }

    clear() {
        this.#queue.length = 0;
    }
}
