// The on-screen keys: the keys that the program needs, each a button that sends the press
// that the keyboard's key sends, for touch screens (where they show by default) and for anyone
// who turns them on.
import { presses_of } from './keys.js';

// Each key: its browser name, its accessible name, and what the button shows.
// prettier-ignore
const KEYS = [
    ...'1234567890'.split('').map((digit) => [digit, digit, digit]),
    ['Enter', 'Enter', '\u23CE'], ['Backspace', 'Backspace', '\u232B'], ['Escape', 'Esc', 'Esc'], ['j', 'J', 'J'], ['n', 'N', 'N'],
    ['F9', 'F9', 'F9'], ['F10', 'F10', 'F10'],
    ['ArrowUp', 'Up', '\u2191'], ['ArrowDown', 'Down', '\u2193'], ['ArrowLeft', 'Left', '\u2190'], ['ArrowRight', 'Right', '\u2192'],
];

export class Keypad {
    // The buttons go into `container`; `keys` (keys.js) takes their presses.
    constructor(container, keys) {
        for (const [key, name, shown] of KEYS) {
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = shown;
            if (shown !== name) button.setAttribute('aria-label', name);
            button.addEventListener('click', () => keys.press(presses_of(key)));
            // A tap leaves the focus where it is: in the line field, the phone's keyboard stays open.
            button.addEventListener('mousedown', (event) => event.preventDefault());
            container.append(button);
        }
    }
}
