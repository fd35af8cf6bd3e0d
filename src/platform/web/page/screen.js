// Draws the console's screen model into a canvas as a PC text console shows it: 80 x 25 cells
// of an 8 x 16 bitmap font in code page 437, the 16 colours, blinking at the console's rate,
// and the underline cursor. Only cells that changed are drawn again. The canvas holds the
// console's own 640 x 400 pixels and is scaled to the window, crisp where it fits a whole
// number of times.

export const ROWS = 25;
export const COLUMNS = 80;
export const CELL_BYTES = 3;
const GLYPH_WIDTH = 8;
const GLYPH_HEIGHT = 16;
const WIDTH = COLUMNS * GLYPH_WIDTH;
const HEIGHT = ROWS * GLYPH_HEIGHT;

// The text console's palette, as red, green, blue.
const PALETTE = [
    [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
    [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
    [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
    [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];
// The VGA blinks characters every 16 and the cursor every 8 of its 70 frames a second.
const FRAME_MS = 1000 / 70.086;
const BLINK_MS = 16 * FRAME_MS;
const CURSOR_BLINK_MS = 8 * FRAME_MS;
// The cursor is the cell's two lowest pixel rows.
const CURSOR_FIRST_LINE = 14;

export class Screen {
    #canvas;
    #context;
    #image;
    #pixels;
    #font;
    #cells = new Uint8Array(ROWS * COLUMNS * CELL_BYTES);
    #drawn = new Uint8Array(ROWS * COLUMNS * CELL_BYTES);
    #blinking = new Set();
    #blink_on = true;
    #blink_timer = 0;
    #cursor = { row: 1, column: 1, visible: false };
    #cursor_on = true;
    #cursor_timer = 0;
    #on_update;

    // `font` holds 256 glyphs of 16 bytes; `on_update` runs after every update.
    constructor(canvas, font, on_update = () => {}) {
        this.#canvas = canvas;
        canvas.width = WIDTH;
        canvas.height = HEIGHT;
        this.#context = canvas.getContext('2d', { alpha: false });
        this.#image = this.#context.createImageData(WIDTH, HEIGHT);
        this.#pixels = new Uint32Array(this.#image.data.buffer);
        this.#font = font;
        this.#on_update = on_update;
        // Cells that were never drawn differ from every glyph the model can hold.
        this.#drawn.fill(0xFF);
        this.#pixels.fill(this.#colour(0));
        this.#context.putImageData(this.#image, 0, 0);
        this.fit();
        window.addEventListener('resize', () => this.fit());
    }

    // The screen model's rows whose bit is set in `dirty_rows` (bit r-1 for row r) from
    // `cells`, three bytes a cell: glyph, foreground 0..31 (16 and up blinking), background.
    update(cells, dirty_rows, cursor_row, cursor_column, cursor_visible, beep) {
        for (let row = 0; row < ROWS; ++row) {
            if (dirty_rows & (1 << row)) {
                const at = row * COLUMNS * CELL_BYTES;
                this.#cells.set(cells.subarray(at, at + COLUMNS * CELL_BYTES), at);
            }
        }
        const cursor = this.#cursor;
        if (cursor.visible)
            this.#invalidate(cursor.row - 1, cursor.column - 1);
        this.#cursor = { row: cursor_row, column: cursor_column, visible: cursor_visible };
        this.#cursor_on = true;
        this.#draw_changes();
        this.#run_timers();
        if (beep)
            this.#flash();
        this.#on_update();
    }

    // The cells as the test hook reads them: rows of { glyph, foreground, background }.
    cell(row, column) {
        const at = ((row - 1) * COLUMNS + (column - 1)) * CELL_BYTES;
        return { glyph: this.#cells[at], foreground: this.#cells[at + 1], background: this.#cells[at + 2] };
    }

    cursor() {
        return { ...this.#cursor };
    }

    // Scales the canvas to the room it has, keeping the aspect: a whole number of device
    // pixels per console pixel where that fits, else the largest size that fits.
    fit() {
        const parent = this.#canvas.parentElement;
        const ratio = window.devicePixelRatio || 1;
        const room_width = parent.clientWidth * ratio;
        const room_height = Math.max(window.innerHeight - this.#canvas.getBoundingClientRect().top - 64, HEIGHT / 2) * ratio;
        const fit = Math.min(room_width / WIDTH, room_height / HEIGHT);
        const scale = fit >= 1 ? Math.floor(fit) : fit;
        this.#canvas.style.width = `${(WIDTH * scale) / ratio}px`;
        this.#canvas.style.height = `${(HEIGHT * scale) / ratio}px`;
    }

    #colour(index) {
        const [red, green, blue] = PALETTE[index];
        return 0xFF000000 | (blue << 16) | (green << 8) | red;
    }

    #invalidate(row, column) {
        this.#drawn[(row * COLUMNS + column) * CELL_BYTES] ^= 0xFF;
        this.#drawn[(row * COLUMNS + column) * CELL_BYTES + 1] = 0xFF;
    }

    #draw_changes() {
        let top = ROWS;
        let bottom = -1;
        let left = COLUMNS;
        let right = -1;
        for (let row = 0; row < ROWS; ++row) {
            for (let column = 0; column < COLUMNS; ++column) {
                const at = (row * COLUMNS + column) * CELL_BYTES;
                if (this.#cells[at] === this.#drawn[at] && this.#cells[at + 1] === this.#drawn[at + 1] && this.#cells[at + 2] === this.#drawn[at + 2])
                    continue;
                this.#draw_cell(row, column);
                top = Math.min(top, row);
                bottom = Math.max(bottom, row);
                left = Math.min(left, column);
                right = Math.max(right, column);
            }
        }
        const cursor = this.#cursor;
        if (cursor.visible) {
            this.#draw_cell(cursor.row - 1, cursor.column - 1);
            top = Math.min(top, cursor.row - 1);
            bottom = Math.max(bottom, cursor.row - 1);
            left = Math.min(left, cursor.column - 1);
            right = Math.max(right, cursor.column - 1);
        }
        if (bottom >= 0) {
            this.#context.putImageData(this.#image, 0, 0, left * GLYPH_WIDTH, top * GLYPH_HEIGHT,
                (right - left + 1) * GLYPH_WIDTH, (bottom - top + 1) * GLYPH_HEIGHT);
        }
    }

    #draw_cell(row, column) {
        const at = (row * COLUMNS + column) * CELL_BYTES;
        const glyph = this.#cells[at];
        const foreground = this.#cells[at + 1];
        const background = this.#cells[at + 2];
        this.#drawn.set(this.#cells.subarray(at, at + CELL_BYTES), at);
        const index = row * COLUMNS + column;
        if (foreground & 16)
            this.#blinking.add(index);
        else
            this.#blinking.delete(index);
        const ink = this.#colour(foreground & 15);
        const paper = this.#colour(background & 7);
        const shows_glyph = !(foreground & 16) || this.#blink_on;
        const cursor = this.#cursor;
        const with_cursor = cursor.visible && this.#cursor_on && cursor.row - 1 === row && cursor.column - 1 === column;
        let pixel = row * GLYPH_HEIGHT * WIDTH + column * GLYPH_WIDTH;
        for (let line = 0; line < GLYPH_HEIGHT; ++line) {
            let bits = shows_glyph ? this.#font[glyph * GLYPH_HEIGHT + line] : 0;
            if (with_cursor && line >= CURSOR_FIRST_LINE)
                bits = 0xFF;
            for (let x = 0; x < GLYPH_WIDTH; ++x)
                this.#pixels[pixel + x] = bits & (0x80 >> x) ? ink : paper;
            pixel += WIDTH;
        }
    }

    // Timers run only while something blinks: an idle screen costs nothing.
    #run_timers() {
        if (this.#blinking.size > 0 && !this.#blink_timer) {
            this.#blink_timer = setInterval(() => {
                if (this.#blinking.size === 0) {
                    clearInterval(this.#blink_timer);
                    this.#blink_timer = 0;
                    this.#blink_on = true;
                    return;
                }
                this.#blink_on = !this.#blink_on;
                for (const index of this.#blinking)
                    this.#invalidate(Math.floor(index / COLUMNS), index % COLUMNS);
                this.#draw_changes();
            }, BLINK_MS);
        }
        if (this.#cursor.visible && !this.#cursor_timer) {
            this.#cursor_timer = setInterval(() => {
                const cursor = this.#cursor;
                if (!cursor.visible) {
                    clearInterval(this.#cursor_timer);
                    this.#cursor_timer = 0;
                    return;
                }
                this.#cursor_on = !this.#cursor_on;
                this.#invalidate(cursor.row - 1, cursor.column - 1);
                this.#draw_changes();
            }, CURSOR_BLINK_MS);
        }
    }

    // The console's beep, seen rather than heard.
    #flash() {
        this.#canvas.classList.remove('beep');
        void this.#canvas.offsetWidth;
        this.#canvas.classList.add('beep');
    }
}
