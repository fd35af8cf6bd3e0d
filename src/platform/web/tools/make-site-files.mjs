// Writes what the build adds to the site besides its copied files: the icons (an SVG and PNGs
// of 192 and 512 pixels, "CQ" in the console's own font, yellow on black), and the service
// worker with the list of the site's files and a version made of their contents, so that every
// build that changes a file is a new version.
//
// Usage: node make-site-files.mjs icons FONT.bin SITE_DIR
//        node make-site-files.mjs worker SOURCE.js SITE_DIR OUT.js FILE...
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const INK = [0xff, 0xff, 0x55];
const PAPER = [0x00, 0x00, 0x00];
const TEXT = 'CQ';

// The icon's pixels: the text's glyphs at `size` x `size`, each font pixel a square of whole
// pixels, centred.
function icon_pixels(font, size) {
    const [glyph_width, glyph_height] = [8, 16];
    const scale = Math.floor((size * 0.7) / (TEXT.length * glyph_width));
    const left = Math.floor((size - TEXT.length * glyph_width * scale) / 2);
    const top = Math.floor((size - glyph_height * scale) / 2);
    const inked = (x, y) => {
        const [gx, gy] = [Math.floor((x - left) / scale), Math.floor((y - top) / scale)];
        if (gx < 0 || gy < 0 || gx >= TEXT.length * glyph_width || gy >= glyph_height) return false;
        const bits = font[TEXT.charCodeAt(Math.floor(gx / glyph_width)) * glyph_height + gy];
        return (bits & (0x80 >> (gx % glyph_width))) !== 0;
    };
    return { inked, scale, left, top };
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(data) {
    let c = 0xffffffff;
    for (const byte of data) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
}

function png(font, size) {
    const { inked } = icon_pixels(font, size);
    const rows = Buffer.alloc(size * (1 + size * 3));
    for (let y = 0; y < size; ++y) {
        const at = y * (1 + size * 3);
        for (let x = 0; x < size; ++x) Buffer.from(inked(x, y) ? INK : PAPER).copy(rows, at + 1 + x * 3);
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header.set([8, 2, 0, 0, 0], 8);
    const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    return Buffer.concat([
        signature,
        chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(rows, { level: 9 })),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

function svg(font) {
    const size = 96;
    const { inked, scale } = icon_pixels(font, size);
    const squares = [];
    for (let y = 0; y < size; y += scale) {
        for (let x = 0; x < size; ++x)
            if (inked(x, y) && (x === 0 || !inked(x - 1, y))) {
                let end = x;
                while (end < size && inked(end, y)) ++end;
                squares.push(`M${x} ${y}h${end - x}v${scale}h${x - end}z`);
            }
    }
    const colour = (rgb) => `#${rgb.map((v) => v.toString(16).padStart(2, '0')).join('')}`;
    return (
        `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${size} ${size}">` +
        `<rect width="${size}" height="${size}" fill="${colour(PAPER)}"/><path fill="${colour(INK)}" d="${squares.join('')}"/></svg>\n`
    );
}

const [what, ...args] = process.argv.slice(2);
if (what === 'icons') {
    const [font_file, site_dir] = args;
    const font = fs.readFileSync(font_file);
    fs.writeFileSync(path.join(site_dir, 'icon.svg'), svg(font));
    for (const size of [192, 512]) fs.writeFileSync(path.join(site_dir, `icon-${size}.png`), png(font, size));
} else if (what === 'worker') {
    const [source, site_dir, out, ...files] = args;
    const hash = crypto.createHash('sha256');
    for (const name of files) hash.update(name).update(fs.readFileSync(path.join(site_dir, name)));
    const site = `const SITE = ${JSON.stringify({ version: hash.digest('hex').slice(0, 16), files })};`;
    const text = fs.readFileSync(source, 'utf8').replace(/^const SITE = .*;$/m, site);
    if (!text.includes(site)) throw new Error(`no line "const SITE = ..." in ${source}`);
    fs.writeFileSync(out, text);
} else {
    console.error('usage: node make-site-files.mjs icons FONT.bin SITE_DIR | worker SOURCE.js SITE_DIR OUT.js FILE...');
    process.exit(2);
}
