// The screen for a screen reader: a text twin of the 25 rows in the document (visually hidden,
// in reading order, updated with the screen model), and a live region that says what the
// program announces as it happens. The announcements of the characters sent can be switched
// off: a listener copying by ear wants to hear the tone alone.
import { ANNOUNCEMENT, CELL_BYTES, COLUMNS, CP437, ROWS } from './numbers.js';

// The live region keeps its last few announcements; older ones go.
const KEPT_ANNOUNCEMENTS = 20;

// A row's text as a screen reader should meet it: without the blanks at its end, and nothing
// for a row that is only a bar of block glyphs (the title's line under the screen).
function row_text(cells, row) {
    let text = '';
    const at = row * COLUMNS * CELL_BYTES;
    for (let column = 0; column < COLUMNS; ++column) text += String.fromCodePoint(CP437[cells[at + column * CELL_BYTES]]);
    text = text.trimEnd();
    return /^[\u2580-\u259f]*$/.test(text) ? '' : text;
}

export class Reader {
    #rows;
    #log;
    #say_sent;

    // `twin` receives one element per row; `log` is the live region.
    constructor(twin, log, { say_sent = true } = {}) {
        this.#rows = Array.from({ length: ROWS }, () => {
            const line = document.createElement('div');
            line.hidden = true;
            twin.append(line);
            return line;
        });
        this.#log = log;
        this.#say_sent = say_sent;
    }

    // Whether the characters sent are announced.
    set say_sent(on) {
        this.#say_sent = on;
    }

    // The rows whose bits are set in `dirty_rows` from the screen model's `cells`.
    update(cells, dirty_rows) {
        for (let row = 0; row < ROWS; ++row) {
            if (!(dirty_rows & (1 << row))) continue;
            const text = row_text(cells, row);
            const line = this.#rows[row];
            if (line.textContent === text) continue;
            line.textContent = text;
            line.hidden = text === '';
        }
    }

    // One announcement of the program: `kind` is one of numbers.js's ANNOUNCEMENT.
    announce(kind, text) {
        if (kind === ANNOUNCEMENT.SENT && !this.#say_sent) return;
        const entry = document.createElement('p');
        entry.textContent = text;
        this.#log.append(entry);
        while (this.#log.childElementCount > KEPT_ANNOUNCEMENTS) this.#log.firstElementChild.remove();
    }

    // What the twin holds, row by row (for the test hook).
    text() {
        return this.#rows.map((line) => line.textContent);
    }
}
