// Draws the console's screen model into a canvas as a PC text console shows it: 80 x 25 cells
// of an 8 x 16 bitmap font in code page 437, the 16 colours, blinking at the console's rate,
// and the underline cursor. Only cells that changed are drawn again. The console's own 640 x
// 400 pixels are kept as a picture, and the canvas holds the device's own pixels of the box
// that the page's style gives the screen: each change is sampled onto them (sampling.js). A
// blink draws again only the cells that blink, from a timer that runs only while something
// blinks (and never for a visitor who asks for reduced motion), and onto a small canvas of
// their own over the screen's, just large enough to hold them: the browser then takes only that
// small picture for each phase.

import { CELL_BYTES, COLUMNS, ROWS } from './numbers.js';
import { Sampling } from './sampling.js';

export const GLYPH_WIDTH = 8;
export const GLYPH_HEIGHT = 16;
const WIDTH = COLUMNS * GLYPH_WIDTH;
const HEIGHT = ROWS * GLYPH_HEIGHT;

// The text console's palette, as red, green, blue.
// prettier-ignore
export const PALETTE = [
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
    // The blink layer's pictures in the dark and the bright phase, while its cells stay.
    #blink_phases = null;
    #blink_timer;
    #cursor_mark;
    #cursor_placed = null;
    #cursor_timer;
    #pixels;
    #sampling = new Sampling(WIDTH, HEIGHT);
    #device_image = null;
    #device_pixels = null;
    #steady = matchMedia('(prefers-reduced-motion: reduce)');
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
        this.#pixels = new Uint32Array(WIDTH * HEIGHT);
        this.#font = font;
        // Glyphs without a pixel of ink look the same in both phases of a blink.
        this.#inked = Array.from({ length: 256 }, (_, glyph) =>
            font.subarray(glyph * GLYPH_HEIGHT, (glyph + 1) * GLYPH_HEIGHT).some((bits) => bits !== 0),
        );
        this.#on_update = on_update;
        // Cells that were never drawn differ from every glyph the model can hold.
        this.#drawn.fill(0xff);
        this.#pixels.fill(this.#colour(0));
        this.#fit_device_pixels();
        this.#steady.addEventListener('change', () => this.#blink_timer.run(this.#blinks()));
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
        this.#draw_changes(dirty_rows);
        this.#blink_timer.run(this.#blinks());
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

    // For the test hook: the canvas's own pixels, and the picture's size on it.
    device_picture() {
        const { width, height } = this.#canvas;
        return { width, height, data: this.#device_pixels ? this.#device_pixels.slice() : new Uint32Array(0) };
    }

    // Blinking cells blink, unless the visitor asks for reduced motion: then they stay shown.
    #blinks() {
        return this.#blinking.size > 0 && !this.#steady.matches;
    }

    // The canvas takes the size in device pixels of the box that the page's style gives it, at
    // once and whenever that changes (the window, the zoom, a phone turned).
    #fit_device_pixels() {
        const observer = new ResizeObserver(([entry]) => {
            // The browser's own count of device pixels where it gives one that fits the ratio
            // (an emulated ratio may be left out of it), else the box times the ratio.
            const ratio = window.devicePixelRatio || 1;
            const box = entry.devicePixelContentBoxSize?.[0];
            const [css_width, css_height] = [entry.contentRect.width * ratio, entry.contentRect.height * ratio];
            const fits = box && Math.abs(box.inlineSize - css_width) <= 1 && Math.abs(box.blockSize - css_height) <= 1;
            const width = fits ? box.inlineSize : Math.round(css_width);
            const height = fits ? box.blockSize : Math.round(css_height);
            if (width === this.#sampling.width && height === this.#sampling.height) return;
            this.#resize(width, height);
        });
        try {
            observer.observe(this.#canvas, { box: 'device-pixel-content-box' });
        } catch {
            observer.observe(this.#canvas);
        }
    }

    #resize(width, height) {
        if (width < 1 || height < 1) return;
        this.#canvas.width = width;
        this.#canvas.height = height;
        this.#sampling.resize(width, height);
        this.#device_image = new ImageData(width, height);
        this.#device_pixels = new Uint32Array(this.#device_image.data.buffer);
        this.#show_cells(0, ROWS - 1, 0, COLUMNS - 1);
        this.#blink_area = null;
        this.#show_blink_layer();
        this.#cursor_placed = null;
        this.#place_cursor();
    }

    #colour(index) {
        const [red, green, blue] = PALETTE[index];
        return 0xff000000 | (blue << 16) | (green << 8) | red;
    }

    // The cells of the rows in `dirty_rows` that differ from what was drawn, each row's span of
    // them sampled and put on the canvas by itself: a character in the text window and the
    // counter far below it cost their own few cells, not the rows between them.
    #draw_changes(dirty_rows) {
        let changed = false;
        for (let row = 0; row < ROWS; ++row) {
            if (!(dirty_rows & (1 << row))) continue;
            let left = COLUMNS;
            let right = -1;
            for (let column = 0; column < COLUMNS; ++column) {
                const at = (row * COLUMNS + column) * CELL_BYTES;
                if (
                    this.#cells[at] === this.#drawn[at] &&
                    this.#cells[at + 1] === this.#drawn[at + 1] &&
                    this.#cells[at + 2] === this.#drawn[at + 2]
                )
                    continue;
                this.#draw_cell(row, column);
                left = Math.min(left, column);
                right = column;
            }
            if (right < 0) continue;
            this.#show_cells(row, row, left, right);
            changed = true;
        }
        if (changed) this.#show_blink_layer();
    }

    // Puts the pixels of the cells from row `top` to `bottom` and column `left` to `right`
    // (counted from 0) on the canvas.
    #show_cells(top, bottom, left, right) {
        const area = this.#sample(top, bottom, left, right);
        if (area) this.#context.putImageData(this.#device_image, 0, 0, ...area);
    }

    // The device pixels of the cells from row `top` to `bottom` and column `left` to `right`
    // sampled afresh from the picture; gives their rectangle [x, y, w, h], or null before the
    // canvas has its size.
    #sample(top, bottom, left, right) {
        if (!this.#device_pixels) return null;
        return this.#sampling.draw(
            this.#pixels,
            this.#device_pixels,
            left * GLYPH_WIDTH,
            top * GLYPH_HEIGHT,
            (right - left + 1) * GLYPH_WIDTH,
            (bottom - top + 1) * GLYPH_HEIGHT,
        );
    }

    // A phase of the blink: the layer takes that phase's picture, made once for both phases
    // while the cells stay as they are.
    #blink(on) {
        this.#blink_on = on;
        this.#show_blink_phase();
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
            layer.hidden = area === null || !this.#device_pixels;
            if (layer.hidden) return;
            // The layer covers whole device pixels of the canvas, and shows them one to one.
            const sampling = this.#sampling;
            const [x, y] = [sampling.device_x(left * GLYPH_WIDTH), sampling.device_y(top * GLYPH_HEIGHT)];
            const [x_end, y_end] = [sampling.device_x((right + 1) * GLYPH_WIDTH), sampling.device_y((bottom + 1) * GLYPH_HEIGHT)];
            layer.width = x_end - x;
            layer.height = y_end - y;
            layer.style.left = `${(100 * x) / sampling.width}%`;
            layer.style.top = `${(100 * y) / sampling.height}%`;
            layer.style.width = `${(100 * (x_end - x)) / sampling.width}%`;
            layer.style.height = `${(100 * (y_end - y)) / sampling.height}%`;
        }
        if (area !== null) this.#put_blink_area();
    }

    // The blink layer's cells have changed: their pictures are made afresh.
    #put_blink_area() {
        this.#blink_phases = null;
        this.#show_blink_phase();
    }

    #show_blink_phase() {
        if (this.#blink_area === null || !this.#device_pixels) return;
        if (!this.#blink_phases) {
            const shown = this.#blink_on;
            this.#blink_phases = [];
            // The phase shown is made last: the console's picture is left in it.
            for (const on of [!shown, shown]) this.#blink_phases[on ? 1 : 0] = this.#blink_picture(on);
        }
        this.#blink_context.putImageData(this.#blink_phases[this.#blink_on ? 1 : 0], 0, 0);
    }

    // The layer's device pixels with the blinking cells in one phase.
    #blink_picture(on) {
        this.#blink_on = on;
        for (const index of this.#blinking) this.#draw_cell(Math.floor(index / COLUMNS), index % COLUMNS);
        const [top, bottom, left, right] = this.#blink_area;
        const [x, y, w, h] = this.#sample(top, bottom, left, right);
        const layer = this.#blink_layer;
        const [layer_x, layer_y] = [this.#sampling.device_x(left * GLYPH_WIDTH), this.#sampling.device_y(top * GLYPH_HEIGHT)];
        const picture = new ImageData(layer.width, layer.height);
        const pixels = new Uint32Array(picture.data.buffer);
        for (let dy = y; dy < y + h; ++dy) {
            const from = dy * this.#sampling.width + x;
            pixels.set(this.#device_pixels.subarray(from, from + w), (dy - layer_y) * layer.width + (x - layer_x));
        }
        return picture;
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
        if (placed === this.#cursor_placed || !this.#device_pixels) return;
        this.#cursor_placed = placed;
        mark.hidden = !cursor.visible;
        if (!cursor.visible) return;
        const [red, green, blue] = PALETTE[foreground & 15];
        // On whole device pixels, as the glyphs are.
        const sampling = this.#sampling;
        const first_line = (cursor.row - 1) * GLYPH_HEIGHT + CURSOR_FIRST_LINE;
        const [x, x_end] = [sampling.device_x((cursor.column - 1) * GLYPH_WIDTH), sampling.device_x(cursor.column * GLYPH_WIDTH)];
        const [y, y_end] = [sampling.device_y(first_line), sampling.device_y(first_line + CURSOR_LINES)];
        mark.style.left = `${(100 * x) / sampling.width}%`;
        mark.style.top = `${(100 * y) / sampling.height}%`;
        mark.style.width = `${(100 * (x_end - x)) / sampling.width}%`;
        mark.style.height = `${(100 * (y_end - y)) / sampling.height}%`;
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
