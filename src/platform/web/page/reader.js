// The screen for a screen reader: a text twin of the 25 rows in the document (visually hidden,
// in reading order, updated with the screen model), and a live region that says what the
// program announces as it happens. The announcements of the characters sent can be switched
// off: a listener copying by ear wants to hear the tone alone.
//
// Every change of the document costs the browser a frame of its own (style, layout, paint and
// the compositor's), several times what the screen's canvas costs for the same change. So the
// twin takes the screen's changes when the program says something (the live region's words then
// stand on the twin too), when it waits for the visitor, and otherwise at most CATCH_UP_MS after
// a change: while an exercise is sent, not at every character.
import { ANNOUNCEMENT, CELL_BYTES, COLUMNS, CP437, ROWS } from './numbers.js';

// The language of the program's text, in what it announces (the twin of the screen has it in index.html).
const PROGRAM_LANGUAGE = 'nl';
// The live region keeps its last few announcements; older ones go.
const KEPT_ANNOUNCEMENTS = 20;
// The longest that the twin trails the screen.
const CATCH_UP_MS = 2000;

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
    // The screen model's cells as last updated, and the rows of them that the twin lacks.
    #cells = new Uint8Array(ROWS * COLUMNS * CELL_BYTES);
    #dirty_rows = 0;
    #catching_up = false;
    #later;
    #catch_up_chore = () => this.catch_up();

    // `twin` receives one element per row; `log` is the live region; `later` is wakeup.js's
    // Wakeup, which does the catching up at its moment.
    constructor(twin, log, later, { say_sent = true } = {}) {
        this.#later = later;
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

    // The rows whose bits are set in `dirty_rows` from the screen model's `cells` (read during the
    // call); the twin shows them by catch_up().
    update(cells, dirty_rows) {
        for (let row = 0; row < ROWS; ++row) {
            if (!(dirty_rows & (1 << row))) continue;
            const at = row * COLUMNS * CELL_BYTES;
            this.#cells.set(cells.subarray(at, at + COLUMNS * CELL_BYTES), at);
        }
        this.#dirty_rows |= dirty_rows;
        if (!this.#dirty_rows || this.#catching_up) return;
        this.#catching_up = true;
        this.#later.at(performance.now() + CATCH_UP_MS, this.#catch_up_chore);
    }

    // The twin shows the screen as it is now.
    catch_up() {
        if (this.#catching_up) this.#later.drop(this.#catch_up_chore);
        this.#catching_up = false;
        for (let row = 0; row < ROWS; ++row) {
            if (!(this.#dirty_rows & (1 << row))) continue;
            const text = row_text(this.#cells, row);
            const line = this.#rows[row];
            if (line.textContent === text) continue;
            line.textContent = text;
            line.hidden = text === '';
        }
        this.#dirty_rows = 0;
    }

    // One announcement of the program: `kind` is one of numbers.js's ANNOUNCEMENT.
    announce(kind, text) {
        this.catch_up();
        if (kind === ANNOUNCEMENT.SENT && !this.#say_sent) return;
        const entry = document.createElement('p');
        entry.textContent = text;
        // The program speaks Dutch; the page's own words are in the page's language.
        if (kind !== ANNOUNCEMENT.PAGE) entry.lang = PROGRAM_LANGUAGE;
        this.#log.append(entry);
        while (this.#log.childElementCount > KEPT_ANNOUNCEMENTS) this.#log.firstElementChild.remove();
    }

    // What the twin holds, row by row (for the test hook), brought up to date first.
    text() {
        this.catch_up();
        return this.#rows.map((line) => line.textContent);
    }
}
