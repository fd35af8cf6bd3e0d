// Turns `keydown` events into the key presses of a PC keyboard as the terminal delivers them:
// a character byte, or a scan code for a key without a character, or the break (Ctrl+C).
// Each press is a number: the kind in bits 8 and up (0 a character byte, 1 a scan code, 2 the
// break) and the byte or scan code in bits 0..7.

const CHARACTER = 0 << 8;
const SCAN_CODE = 1 << 8;
const BREAK = 2 << 8;

// prettier-ignore
const SCAN_CODES = {
    F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44,
    F11: 0x85, F12: 0x86,
    Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4B, ArrowRight: 0x4D, End: 0x4F,
    ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52, Delete: 0x53,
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
    if (key === 'Tab' && event.shiftKey) return { presses: [SCAN_CODE | 0x0f], take: true };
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
