// Maps the console's picture (640 x 400 pixels) onto a canvas of the device's own pixels. With
// at least as many device pixels as the picture has, each picture pixel becomes a block of
// whole device pixels, ⌊s⌋ or ⌈s⌉ of them across and down (s the scale): no row or column of a
// glyph is lost or doubled unevenly. With fewer, each device pixel is the average of the
// picture's pixels under it, weighted by how much of each it covers: every stroke stays, grey
// where it is thinner than a device pixel.

// For each device pixel along one side, the picture pixels that it takes and their weights.
function taps(picture_size, device_size) {
    const first = new Int32Array(device_size);
    const count = new Uint8Array(device_size);
    const weights = [];
    if (device_size >= picture_size) {
        // Picture pixel p covers device pixels [round(p s), round((p + 1) s)).
        const scale = device_size / picture_size;
        for (let p = 0; p < picture_size; ++p) {
            for (let d = Math.round(p * scale); d < Math.round((p + 1) * scale); ++d) [first[d], count[d]] = [p, 1];
        }
        return { first, count, weights: null };
    }
    const span = picture_size / device_size;
    for (let d = 0; d < device_size; ++d) {
        const [from, to] = [d * span, (d + 1) * span];
        first[d] = Math.floor(from);
        const own = [];
        for (let p = Math.floor(from); p < Math.min(picture_size, Math.ceil(to)); ++p)
            own.push((Math.min(p + 1, to) - Math.max(p, from)) / span);
        count[d] = own.length;
        weights.push(Float32Array.from(own));
    }
    return { first, count, weights };
}

// The device pixels [from, to) along one side that show picture pixels [from, to).
function covered(side, from, to) {
    let low = 0;
    while (low < side.first.length && side.first[low] + side.count[low] <= from) ++low;
    let high = low;
    while (high < side.first.length && side.first[high] < to) ++high;
    return [low, high];
}

export class Sampling {
    #picture_width;
    #picture_height;
    #columns;
    #rows;
    width = 0;
    height = 0;

    constructor(picture_width, picture_height) {
        this.#picture_width = picture_width;
        this.#picture_height = picture_height;
    }

    resize(width, height) {
        this.width = width;
        this.height = height;
        this.#columns = taps(this.#picture_width, width);
        this.#rows = taps(this.#picture_height, height);
    }

    // The device pixel where picture row `y` begins.
    device_y(y) {
        return Math.round((y * this.height) / this.#picture_height);
    }

    device_x(x) {
        return Math.round((x * this.width) / this.#picture_width);
    }

    // Writes into `device` (Uint32 pixels, width x height) the device pixels that show the
    // picture's rectangle at x, y of w x h from `picture` (Uint32, 0xAABBGGRR); gives the device
    // rectangle written, [x, y, w, h].
    draw(picture, device, x, y, w, h) {
        const [left, right] = covered(this.#columns, x, x + w);
        const [top, bottom] = covered(this.#rows, y, y + h);
        const columns = this.#columns;
        const rows = this.#rows;
        const width = this.width;
        const stride = this.#picture_width;
        if (!columns.weights && !rows.weights) {
            for (let dy = top; dy < bottom; ++dy) {
                const from = rows.first[dy] * stride;
                let at = dy * width + left;
                for (let dx = left; dx < right; ++dx) device[at++] = picture[from + columns.first[dx]];
            }
            return [left, top, right - left, bottom - top];
        }
        for (let dy = top; dy < bottom; ++dy) {
            for (let dx = left; dx < right; ++dx) {
                let [red, green, blue] = [0, 0, 0];
                for (let j = 0; j < rows.count[dy]; ++j) {
                    const row_weight = rows.weights ? rows.weights[dy][j] : 1;
                    const from = (rows.first[dy] + j) * stride;
                    for (let i = 0; i < columns.count[dx]; ++i) {
                        const weight = row_weight * (columns.weights ? columns.weights[dx][i] : 1);
                        const pixel = picture[from + columns.first[dx] + i];
                        red += weight * (pixel & 0xff);
                        green += weight * ((pixel >>> 8) & 0xff);
                        blue += weight * ((pixel >>> 16) & 0xff);
                    }
                }
                device[dy * width + dx] = (0xff000000 | (Math.round(blue) << 16) | (Math.round(green) << 8) | Math.round(red)) >>> 0;
            }
        }
        return [left, top, right - left, bottom - top];
    }
}
