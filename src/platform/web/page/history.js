// The record of progress in the page: the same text as the terminal's history file (a header
// line, then one record a line), kept in the page's local storage. The text holds one code
// unit per byte of the file, so that a download gives the file's very bytes.
export const HISTORY_KEY = 'quentaro.history';

// The last line of `text` that starts as `header` does (its first column and a tab), with its
// line feed; null when there is none.
function last_header(text, header) {
    const tab = header.indexOf('\t');
    const start = tab < 0 ? header : header.slice(0, tab + 1);
    const found = text.lastIndexOf('\n' + start);
    const at = found >= 0 ? found + 1 : text.startsWith(start) ? 0 : -1;
    if (at < 0) return null;
    const end = text.indexOf('\n', at);
    return end < 0 ? text.slice(at) : text.slice(at, end + 1);
}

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

    // Adds `line` (with its line feed) in one step of the page's thread, on a line of its own
    // and after `header` where the last header of the history is another (or there is none):
    // 1 when it is kept, 0 when the storage is full or refused.
    append(header, line) {
        try {
            const storage = this.#storage();
            let text = storage.getItem(HISTORY_KEY) ?? '';
            if (text !== '' && !text.endsWith('\n')) text += '\n';
            if (last_header(text, header) !== header) text += header;
            storage.setItem(HISTORY_KEY, text + line);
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
