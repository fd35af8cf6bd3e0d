// The names under which the page keeps the visitor's texts: names that the program's prompt
// takes as they are typed and that its file-name check lets through, so that every listed
// text can be opened. A name that passes is kept; in one that does not, each character that
// fails becomes an underscore, and a name already kept for another text gets a number.
import { CP437, FILE_NAME_FORBIDDEN } from './numbers.js';

// The characters that a key can type at the prompt: ASCII and the upper half of code page 437.
const TYPABLE = new Set([...Array.from({ length: 95 }, (_, i) => 32 + i), ...CP437.slice(128)]);
const FORBIDDEN = new Set(FILE_NAME_FORBIDDEN);
const REPLACEMENT = '_';

function allowed(character, index, characters) {
    if (!TYPABLE.has(character.codePointAt(0))) return false;
    // A colon only after a leading drive letter; a slash would name a directory.
    if (character === ':') return index === 1 && /^[A-Za-z]$/.test(characters[0]);
    return character !== '/' && !FORBIDDEN.has(character);
}

// The name that the program accepts for a file called `name`. The prompt drops blanks at the
// ends of what is typed, and an empty line names no file.
export function acceptable_name(name) {
    const characters = [...name.normalize('NFC')];
    const mended = characters.map((character, index) => (allowed(character, index, characters) ? character : REPLACEMENT)).join('');
    return mended.trim() || REPLACEMENT;
}

// `name` made acceptable and different from every name in `taken` (a Set): "les 1.txt" is
// followed by "les 1-2.txt", "les 1-3.txt".
export function unique_name(name, taken) {
    const base = acceptable_name(name);
    if (!taken.has(base)) return base;
    const dot = base.lastIndexOf('.');
    const [stem, extension] = dot > 0 ? [base.slice(0, dot), base.slice(dot)] : [base, ''];
    for (let number = 2; ; ++number) {
        const candidate = `${stem}-${number}${extension}`;
        if (!taken.has(candidate)) return candidate;
    }
}
