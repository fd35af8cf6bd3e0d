// The list of the texts kept for this visit, below the screen: each name a button that types
// the name at the program's prompt for a file name (the line it holds is cleared first).
import { LINE } from './numbers.js';
import { presses_of, presses_typing } from './keys.js';

export class TextList {
    #list;
    #keys;
    #after_typing;
    #open = false;

    // The buttons go into `list`; `keys` takes what they type; `after_typing` runs then.
    constructor(list, keys, after_typing = () => {}) {
        this.#list = list;
        this.#keys = keys;
        this.#after_typing = after_typing;
    }

    show(names) {
        const items = names.flatMap((name, index) => {
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = name;
            button.disabled = !this.#open;
            button.addEventListener('click', () => {
                this.#keys.press([...presses_of('Escape'), ...presses_typing(name)]);
                this.#after_typing();
            });
            return index > 0 ? [', ', button] : [button];
        });
        this.#list.replaceChildren(...items);
    }

    // The names type only while the program asks for a text (a file name).
    line_entry(kind) {
        this.#open = kind === LINE.TEXT;
        for (const button of this.#list.querySelectorAll('button')) button.disabled = !this.#open;
    }
}
