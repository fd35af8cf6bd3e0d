// The record of progress in the page: the same text as the terminal's history file (a header
// line, then one record a line), kept in the page's local storage. The text holds one code
// unit per byte of the file, so that a download gives the file's very bytes.
export const HISTORY_KEY = 'quentaro.history';

export class History {
    #storage;

    // `storage` gives the page's local storage, or throws where the browser refuses it.
    constructor(storage = () => localStorage) {
        this.#storage = storage;
    }

    // The whole text, '' when there is none yet, null when the storage cannot be read.
    text() {
        try {
            return this.#storage().getItem(HISTORY_KEY) ?? '';
        } catch {
            return null;
        }
    }

    // Adds `line` (with its line feed), after `header` when the history is empty, in one step
    // of the page's thread: 1 when it is kept, 0 when the storage is full or refused.
    append(header, line) {
        try {
            const storage = this.#storage();
            const old = storage.getItem(HISTORY_KEY) ?? '';
            storage.setItem(HISTORY_KEY, (old === '' ? header : old) + line);
            return 1;
        } catch {
            return 0;
        }
    }

    // The text as the bytes of the terminal's file, as the program reads them: a code unit
    // that is no byte (the storage edited by hand) becomes 0xFF, which no record holds.
    bytes() {
        const text = this.text() ?? '';
        return Uint8Array.from({ length: text.length }, (_, i) => Math.min(text.charCodeAt(i), 0xff));
    }
}
