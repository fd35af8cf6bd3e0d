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

// Keys that the page leaves to the browser alone, never delivered: Tab and Shift+Tab move the
// focus between the screen and the page's controls, F6 and Alt+D go to the address bar, Alt+F
// opens the browser's menu, Ctrl+Shift+C its element inspector.
export function left_to_browser(event) {
    const key = event.key;
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (key === 'Tab') return plain;
    if (key === 'F6') return true;
    if (event.altKey && !event.ctrlKey && (key === 'd' || key === 'D' || key === 'f' || key === 'F')) return true;
    return event.ctrlKey && event.shiftKey && !event.altKey && (key === 'c' || key === 'C');
}

const utf8 = new TextEncoder();

// The presses for one `keydown` event as a PC keyboard gives them, and whether the browser
// must not act on it too.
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

// The presses of a key by its browser name ('F9', 'Enter', '7'), pressed without modifiers.
export function presses_of(key) {
    return key_presses({ key, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, isComposing: false }).presses;
}

// The presses that type `text`, character by character.
export function presses_typing(text) {
    return [...text].flatMap((character) => presses_of(character));
}

export class Keys {
    #queue = [];
    #on_press;

    // The keys typed while `target` (the screen) has the focus; `on_press` runs after every
    // event that queued a press.
    constructor(target, on_press) {
        this.#on_press = on_press;
        target.addEventListener('keydown', (event) => {
            if (left_to_browser(event)) return;
            const { presses, take } = key_presses(event);
            if (take) event.preventDefault();
            this.press(presses);
        });
    }

    // Presses from elsewhere on the page: the on-screen keys, the line field, a listed text.
    press(presses) {
        if (presses.length === 0) return;
        this.#queue.push(...presses);
        this.#on_press();
    }

    // The oldest queued press, or -1.
    next() {
        return this.#queue.length > 0 ? this.#queue.shift() : -1;
    }

    clear() {
        this.#queue.length = 0;
    }
}
