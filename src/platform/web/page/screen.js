// Draws the console's screen model into a canvas as a PC text console shows it: 80 x 25 cells
// of an 8 x 16 bitmap font in code page 437, the 16 colours, blinking at the console's rate,
// and the underline cursor. Only cells that changed are drawn again. The canvas holds the
// console's own 640 x 400 pixels and is scaled to the window, crisp where it fits a whole
// number of times. A blink draws again only the cells that blink, from a timer that runs only
// while something blinks, and onto a small canvas of their own over the screen's, just large
// enough to hold them: the browser then takes only that small picture for each phase.

import { CELL_BYTES, COLUMNS, ROWS } from './numbers.js';

const GLYPH_WIDTH = 8;
const GLYPH_HEIGHT = 16;
const WIDTH = COLUMNS * GLYPH_WIDTH;
const HEIGHT = ROWS * GLYPH_HEIGHT;

// The text console's palette, as red, green, blue.
// prettier-ignore
const PALETTE = [
    [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
    [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
    [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
    [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];
// The VGA blinks characters every 16 and the cursor every 8 of its 70 frames a second.
const FRAME_MS = 1000 / 70.086;
export const BLINK_MS = 16 * FRAME_MS;
export const CURSOR_BLINK_MS = 8 * FRAME_MS;
// The cursor is the cell's two lowest pixel rows.
const CURSOR_FIRST_LINE = 14;
const CURSOR_LINES = 2;

// Calls `show(on)` every `phase_ms`, alternately on and off, while it runs; stopped, it leaves
// the on phase shown.
class Blinker {
    #phase_ms;
    #show;
    #timer = 0;
    #on = true;

    constructor(phase_ms, show) {
        this.#phase_ms = phase_ms;
        this.#show = show;
        show(true);
    }

    run(blinking) {
        if (blinking && !this.#timer) {
            this.#timer = setInterval(() => {
                this.#on = !this.#on;
                this.#show(this.#on);
            }, this.#phase_ms);
        } else if (!blinking && this.#timer) {
            clearInterval(this.#timer);
            this.#timer = 0;
            this.#on = true;
            this.#show(true);
        }
    }
}

export class Screen {
    #canvas;
    #context;
    #blink_layer;
    #blink_context;
    // The cells that the blink layer covers, counted from 0: [top, bottom, left, right].
    #blink_area = null;
    #blinking = new Set();
    #blink_on = true;
    #blink_timer;
    #cursor_mark;
    #cursor_placed = null;
    #cursor_timer;
    #image;
    #pixels;
    #font;
    #inked;
    #cells = new Uint8Array(ROWS * COLUMNS * CELL_BYTES);
    #drawn = new Uint8Array(ROWS * COLUMNS * CELL_BYTES);
    #cursor = { row: 1, column: 1, visible: false };
    #on_update;

    // `canvas` shows the cells, `blink_layer` (over it) the cells that blink, and `cursor_mark`
    // (over both) the cursor. `font` holds 256 glyphs of 16 bytes; `on_update` runs after
    // every update.
    constructor(canvas, blink_layer, cursor_mark, font, on_update = () => {}) {
        this.#canvas = canvas;
        canvas.width = WIDTH;
        canvas.height = HEIGHT;
        // A desynchronized canvas goes to the screen without a frame of the page's compositor: a
        // changed cell or a blink then costs a small part of what it would.
        this.#context = canvas.getContext('2d', { alpha: false, desynchronized: true });
        this.#blink_layer = blink_layer;
        this.#blink_context = blink_layer.getContext('2d', { alpha: false, desynchronized: true });
        this.#cursor_mark = cursor_mark;
        this.#blink_timer = new Blinker(BLINK_MS, (on) => this.#blink(on));
        this.#cursor_timer = new Blinker(CURSOR_BLINK_MS, (on) => {
            cursor_mark.style.opacity = on ? '1' : '0';
        });
        this.#image = this.#context.createImageData(WIDTH, HEIGHT);
        this.#pixels = new Uint32Array(this.#image.data.buffer);
        this.#font = font;
        // Glyphs without a pixel of ink look the same in both phases of a blink.
        this.#inked = Array.from({ length: 256 }, (_, glyph) =>
            font.subarray(glyph * GLYPH_HEIGHT, (glyph + 1) * GLYPH_HEIGHT).some((bits) => bits !== 0),
        );
        this.#on_update = on_update;
        // Cells that were never drawn differ from every glyph the model can hold.
        this.#drawn.fill(0xff);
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
        this.#cursor = { row: cursor_row, column: cursor_column, visible: cursor_visible };
        this.#draw_changes();
        this.#blink_timer.run(this.#blinking.size > 0);
        this.#place_cursor();
        this.#cursor_timer.run(this.#cursor.visible);
        if (beep) this.#flash();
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
        const parent = this.#canvas.parentElement.parentElement;
        const ratio = window.devicePixelRatio || 1;
        const room_width = parent.clientWidth * ratio;
        const room_height = Math.max(window.innerHeight - this.#canvas.getBoundingClientRect().top - 64, HEIGHT / 2) * ratio;
        const fit = Math.min(room_width / WIDTH, room_height / HEIGHT);
        const scale = fit >= 1 ? Math.floor(fit) : fit;
        this.#canvas.parentElement.style.width = `${(WIDTH * scale) / ratio}px`;
        this.#canvas.parentElement.style.height = `${(HEIGHT * scale) / ratio}px`;
    }

    #colour(index) {
        const [red, green, blue] = PALETTE[index];
        return 0xff000000 | (blue << 16) | (green << 8) | red;
    }

    #draw_changes() {
        let top = ROWS;
        let bottom = -1;
        let left = COLUMNS;
        let right = -1;
        for (let row = 0; row < ROWS; ++row) {
            for (let column = 0; column < COLUMNS; ++column) {
                const at = (row * COLUMNS + column) * CELL_BYTES;
                if (
                    this.#cells[at] === this.#drawn[at] &&
                    this.#cells[at + 1] === this.#drawn[at + 1] &&
                    this.#cells[at + 2] === this.#drawn[at + 2]
                )
                    continue;
                this.#draw_cell(row, column);
                top = Math.min(top, row);
                bottom = Math.max(bottom, row);
                left = Math.min(left, column);
                right = Math.max(right, column);
            }
        }
        if (bottom >= 0) {
            this.#show_cells(top, bottom, left, right);
            this.#show_blink_layer();
        }
    }

    // Puts the pixels of the cells from row `top` to `bottom` and column `left` to `right`
    // (counted from 0) on the canvas.
    #show_cells(top, bottom, left, right) {
        this.#context.putImageData(
            this.#image,
            0,
            0,
            left * GLYPH_WIDTH,
            top * GLYPH_HEIGHT,
            (right - left + 1) * GLYPH_WIDTH,
            (bottom - top + 1) * GLYPH_HEIGHT,
        );
    }

    // A phase of the blink: the blinking cells drawn again, and only they, on their layer.
    #blink(on) {
        this.#blink_on = on;
        for (const index of this.#blinking) this.#draw_cell(Math.floor(index / COLUMNS), index % COLUMNS);
        this.#put_blink_area();
    }

    // The blink layer over the cells that blink now (the screen's canvas under it shows the
    // same cells, of whatever phase), or hidden while none does.
    #show_blink_layer() {
        let [top, bottom, left, right] = [ROWS, -1, COLUMNS, -1];
        for (const index of this.#blinking) {
            const [row, column] = [Math.floor(index / COLUMNS), index % COLUMNS];
            [top, bottom] = [Math.min(top, row), Math.max(bottom, row)];
            [left, right] = [Math.min(left, column), Math.max(right, column)];
        }
        const layer = this.#blink_layer;
        const area = bottom >= 0 ? [top, bottom, left, right] : null;
        if (String(area) !== String(this.#blink_area)) {
            this.#blink_area = area;
            layer.hidden = area === null;
            if (area === null) return;
            layer.width = (right - left + 1) * GLYPH_WIDTH;
            layer.height = (bottom - top + 1) * GLYPH_HEIGHT;
            layer.style.left = `${(100 * left) / COLUMNS}%`;
            layer.style.top = `${(100 * top) / ROWS}%`;
            layer.style.width = `${(100 * (right - left + 1)) / COLUMNS}%`;
            layer.style.height = `${(100 * (bottom - top + 1)) / ROWS}%`;
        }
        if (area !== null) this.#put_blink_area();
    }

    #put_blink_area() {
        if (this.#blink_area === null) return;
        const [top, bottom, left, right] = this.#blink_area;
        const [x, y] = [left * GLYPH_WIDTH, top * GLYPH_HEIGHT];
        this.#blink_context.putImageData(this.#image, -x, -y, x, y, (right - left + 1) * GLYPH_WIDTH, (bottom - top + 1) * GLYPH_HEIGHT);
    }

    #draw_cell(row, column) {
        const at = (row * COLUMNS + column) * CELL_BYTES;
        const glyph = this.#cells[at];
        const foreground = this.#cells[at + 1];
        const background = this.#cells[at + 2];
        this.#drawn.set(this.#cells.subarray(at, at + CELL_BYTES), at);
        const paper = this.#colour(background & 7);
        // A blinking cell shows its background alone in the dark phase of the blink.
        const index = row * COLUMNS + column;
        const blinks = (foreground & 16) !== 0 && this.#inked[glyph] && (foreground & 15) !== (background & 7);
        if (blinks) this.#blinking.add(index);
        else this.#blinking.delete(index);
        const ink = blinks && !this.#blink_on ? paper : this.#colour(foreground & 15);
        let pixel = row * GLYPH_HEIGHT * WIDTH + column * GLYPH_WIDTH;
        for (let line = 0; line < GLYPH_HEIGHT; ++line) {
            const bits = this.#font[glyph * GLYPH_HEIGHT + line];
            for (let x = 0; x < GLYPH_WIDTH; ++x) this.#pixels[pixel + x] = bits & (0x80 >> x) ? ink : paper;
            pixel += WIDTH;
        }
    }

    // The cursor in the colour of its cell's foreground, over the cell's lowest pixel rows.
    // The mark is touched only where it changes: any change of the page's elements costs the
    // browser a frame of its compositor.
    #place_cursor() {
        const cursor = this.#cursor;
        const mark = this.#cursor_mark;
        const { foreground } = this.cell(cursor.row, cursor.column);
        const placed = cursor.visible ? `${cursor.row} ${cursor.column} ${foreground & 15}` : 'hidden';
        if (placed === this.#cursor_placed) return;
        this.#cursor_placed = placed;
        mark.hidden = !cursor.visible;
        if (!cursor.visible) return;
        const [red, green, blue] = PALETTE[foreground & 15];
        mark.style.left = `${(100 * (cursor.column - 1)) / COLUMNS}%`;
        mark.style.top = `${(100 * ((cursor.row - 1) * GLYPH_HEIGHT + CURSOR_FIRST_LINE)) / HEIGHT}%`;
        mark.style.width = `${100 / COLUMNS}%`;
        mark.style.height = `${(100 * CURSOR_LINES) / HEIGHT}%`;
        mark.style.background = `rgb(${red} ${green} ${blue})`;
    }

    // The console's beep, seen rather than heard.
    #flash() {
        const frame = this.#canvas.parentElement;
        frame.classList.remove('beep');
        void frame.offsetWidth;
        frame.classList.add('beep');
    }
}
