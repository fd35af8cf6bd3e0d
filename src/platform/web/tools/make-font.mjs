// Turns a PSF console font (version 1 or 2, gzipped or not) into what the page loads: 256
// glyphs of 8 x 16 pixels in code page 437 order, 16 bytes each, one byte a row with the
// leftmost pixel in the high bit. Each glyph is looked up through the font's Unicode table, so
// the font's own glyph order does not matter.
//
// Usage: node make-font.mjs FONT.psf[.gz] CP437.cpp OUT.bin
import fs from 'node:fs';
import zlib from 'node:zlib';

// The character that each byte of code page 437 shows, read from the program's own glyph table
// (CP437_TABLE in src/platform/code_page.cpp), so that the page and the terminal show
// each byte as the same character.
function read_cp437_table(source_file) {
    const text = fs.readFileSync(source_file, 'utf8');
    const table = /CP437_TABLE\s*\{([^}]*)\}/.exec(text);
    const values = table ? table[1].match(/0x[0-9A-Fa-f]{4}/g) : null;
    if (!values || values.length !== 256) throw new Error(`no table of 256 characters in ${source_file}`);
    return values.map((value) => Number(value));
}

const WIDTH = 8;
const HEIGHT = 16;

function parse_psf(data) {
    if (data[0] === 0x36 && data[1] === 0x04) {
        const mode = data[2];
        const height = data[3];
        const count = mode & 1 ? 512 : 256;
        if (!(mode & 2)) throw new Error('the font has no Unicode table');
        const glyph_start = 4;
        const unicode = new Map();
        let at = glyph_start + count * height;
        for (let glyph = 0; glyph < count; ++glyph) {
            for (;;) {
                const value = data.readUInt16LE(at);
                at += 2;
                if (value === 0xffff) break;
                if (value !== 0xfffe && !unicode.has(value)) unicode.set(value, glyph);
            }
        }
        return { width: 8, height, bytes_per_glyph: height, glyph_start, unicode };
    }
    if (data.readUInt32LE(0) !== 0x864ab572) throw new Error('not a PSF font');
    const header_size = data.readUInt32LE(8);
    const flags = data.readUInt32LE(12);
    const count = data.readUInt32LE(16);
    const bytes_per_glyph = data.readUInt32LE(20);
    const height = data.readUInt32LE(24);
    const width = data.readUInt32LE(28);
    if (!(flags & 1)) throw new Error('the font has no Unicode table');
    const unicode = new Map();
    const text = new TextDecoder();
    let at = header_size + count * bytes_per_glyph;
    for (let glyph = 0; glyph < count; ++glyph) {
        // Each entry is UTF-8 text up to 0xFF; 0xFE starts sequences, which are skipped.
        const end = data.indexOf(0xff, at);
        const entry = data.subarray(at, end);
        const sequences = entry.indexOf(0xfe);
        for (const ch of text.decode(sequences < 0 ? entry : entry.subarray(0, sequences))) {
            const code = ch.codePointAt(0);
            if (!unicode.has(code)) unicode.set(code, glyph);
        }
        at = end + 1;
    }
    return { width, height, bytes_per_glyph, glyph_start: header_size, unicode };
}

const [source, table_source, target] = process.argv.slice(2);
if (!source || !table_source || !target) {
    console.error('usage: node make-font.mjs FONT.psf[.gz] CP437.cpp OUT.bin');
    process.exit(2);
}
const CP437 = read_cp437_table(table_source);
let data = fs.readFileSync(source);
if (data[0] === 0x1f && data[1] === 0x8b) data = zlib.gunzipSync(data);
const font = parse_psf(data);
if (font.width !== WIDTH || font.height !== HEIGHT) throw new Error(`the font is ${font.width} x ${font.height}, not ${WIDTH} x ${HEIGHT}`);

const out = Buffer.alloc(256 * HEIGHT);
const missing = [];
for (let byte = 0; byte < 256; ++byte) {
    const glyph = font.unicode.get(CP437[byte]);
    if (glyph === undefined) {
        missing.push(byte);
        continue;
    }
    const at = font.glyph_start + glyph * font.bytes_per_glyph;
    data.copy(out, byte * HEIGHT, at, at + HEIGHT);
}
if (missing.length > 0) throw new Error(`the font has no glyph for the code page 437 bytes ${missing.join(', ')}`);
fs.writeFileSync(target, out);
