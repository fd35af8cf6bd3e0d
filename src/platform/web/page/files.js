// Keeps the visitor's texts in memory for this visit, each under a name that the program's
// prompt accepts (file-names.js), so that typing the name at the prompt opens it. Texts come
// from the "Add text files" button and from files dropped on the page. Nothing is ever
// written anywhere.
import { unique_name } from './file-names.js';

const utf8 = new TextEncoder();

// Names are compared byte for byte in UTF-8, as the program receives them typed.
function name_key(bytes) {
    return Array.from(bytes, (byte) => String.fromCharCode(byte)).join('');
}

export class Files {
    #texts = new Map();
    // The names in the order they were added, and the name kept for each file's own name.
    #names = [];
    #kept_as = new Map();
    #on_change;

    // `on_change({ added, refused })` runs after each addition: the names kept, and the files
    // that could not be read, each { name, reason }.
    constructor(on_change = () => {}) {
        this.#on_change = on_change;
    }

    // Keeps `bytes` under an acceptable form of `name` and gives that name. A file of a name
    // that was added before takes the place of the earlier text.
    add(name, bytes) {
        let kept = this.#kept_as.get(name);
        if (kept === undefined) {
            kept = unique_name(name, new Set(this.#names));
            this.#kept_as.set(name, kept);
            this.#names.push(kept);
        }
        this.#texts.set(name_key(utf8.encode(kept)), bytes);
        return kept;
    }

    names() {
        return [...this.#names];
    }

    // The size of the text whose name has these UTF-8 bytes, or -1 when there is none.
    size(name_bytes) {
        const bytes = this.#texts.get(name_key(name_bytes));
        return bytes ? bytes.length : -1;
    }

    // At most `count` bytes of that text from `offset` on.
    bytes(name_bytes, offset, count) {
        const bytes = this.#texts.get(name_key(name_bytes)) ?? new Uint8Array(0);
        return bytes.subarray(offset, offset + count);
    }

    // Reads and keeps the files; a file that the browser cannot read (too large for it, gone,
    // or not allowed) is refused.
    async add_files(files) {
        const added = [];
        const refused = [];
        for (const file of files) {
            try {
                added.push(this.add(file.name, new Uint8Array(await file.arrayBuffer())));
            } catch (error) {
                refused.push({
                    name: file.name,
                    reason: error?.name === 'NotReadableError' ? 'the browser cannot read it' : String(error),
                });
            }
        }
        if (added.length > 0 || refused.length > 0) this.#on_change({ added, refused });
    }

    // The button opens the file chooser; files dropped anywhere on `drop_target` are added too.
    attach(button, input, drop_target, after) {
        button.addEventListener('click', () => input.click());
        input.addEventListener('change', async () => {
            await this.add_files(input.files);
            input.value = '';
            after();
        });
        drop_target.addEventListener('dragover', (event) => {
            event.preventDefault();
            event.dataTransfer.dropEffect = 'copy';
        });
        drop_target.addEventListener('drop', async (event) => {
            event.preventDefault();
            await this.add_files(event.dataTransfer.files);
            after();
        });
    }
}
