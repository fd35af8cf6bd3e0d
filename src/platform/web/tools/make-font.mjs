// Turns a PSF console font (version 1 or 2, gzipped or not) into what the page loads: 256
// glyphs of 8 x 16 pixels in code page 437 order, 16 bytes each, one byte a row with the
// leftmost pixel in the high bit. Each glyph is looked up through the font's Unicode table, so
// the font's own glyph order does not matter.
//
// Usage: node make-font.mjs FONT.psf[.gz] OUT.bin
import fs from 'node:fs';
import zlib from 'node:zlib';

// The character that each byte of code page 437 shows: byte 0 a blank, 1..31 and 127 the
// symbols that the PC's character generator draws for the control codes.
const CP437 = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
];

const WIDTH = 8;
const HEIGHT = 16;

function parse_psf(data) {
    if (data[0] === 0x36 && data[1] === 0x04) {
        const mode = data[2];
        const height = data[3];
        const count = mode & 1 ? 512 : 256;
        if (!(mode & 2))
            throw new Error('the font has no Unicode table');
        const glyph_start = 4;
        const unicode = new Map();
        let at = glyph_start + count * height;
        for (let glyph = 0; glyph < count; ++glyph) {
            for (;;) {
                const value = data.readUInt16LE(at);
                at += 2;
                if (value === 0xFFFF)
                    break;
                if (value !== 0xFFFE && !unicode.has(value))
                    unicode.set(value, glyph);
            }
        }
        return { width: 8, height, bytes_per_glyph: height, glyph_start, unicode };
    }
    if (data.readUInt32LE(0) !== 0x864AB572)
        throw new Error('not a PSF font');
    const header_size = data.readUInt32LE(8);
    const flags = data.readUInt32LE(12);
    const count = data.readUInt32LE(16);
    const bytes_per_glyph = data.readUInt32LE(20);
    const height = data.readUInt32LE(24);
    const width = data.readUInt32LE(28);
    if (!(flags & 1))
        throw new Error('the font has no Unicode table');
    const unicode = new Map();
    const text = new TextDecoder();
    let at = header_size + count * bytes_per_glyph;
    for (let glyph = 0; glyph < count; ++glyph) {
        // Each entry is UTF-8 text up to 0xFF; 0xFE starts sequences, which are skipped.
        let end = data.indexOf(0xFF, at);
        const entry = data.subarray(at, end);
        const sequences = entry.indexOf(0xFE);
        for (const ch of text.decode(sequences < 0 ? entry : entry.subarray(0, sequences))) {
            const code = ch.codePointAt(0);
            if (!unicode.has(code))
                unicode.set(code, glyph);
        }
        at = end + 1;
    }
    return { width, height, bytes_per_glyph, glyph_start: header_size, unicode };
}

const [source, target] = process.argv.slice(2);
if (!source || !target) {
    console.error('usage: node make-font.mjs FONT.psf[.gz] OUT.bin');
    process.exit(2);
}
let data = fs.readFileSync(source);
if (data[0] === 0x1F && data[1] === 0x8B)
    data = zlib.gunzipSync(data);
const font = parse_psf(data);
if (font.width !== WIDTH || font.height !== HEIGHT)
    throw new Error(`the font is ${font.width} x ${font.height}, not ${WIDTH} x ${HEIGHT}`);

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
if (missing.length > 0)
    throw new Error(`the font has no glyph for the code page 437 bytes ${missing.join(', ')}`);
fs.writeFileSync(target, out);
