// Keeps the visitor's texts in memory for this visit, each under its own name, so that typing
// the name at the program's prompt opens it. Texts come from the "Add text files" button and
// from files dropped on the page. Nothing is ever written anywhere.

const utf8 = new TextEncoder();

// Names are compared byte for byte in UTF-8, as the program receives them typed.
function name_key(bytes) {
    return Array.from(bytes, (byte) => String.fromCharCode(byte)).join('');
}

export class Files {
    #texts = new Map();
    #names = [];
    #on_added;

    // `on_added` runs with the names of the texts after each addition.
    constructor(on_added = () => {}) {
        this.#on_added = on_added;
    }

    add(name, bytes) {
        const key = name_key(utf8.encode(name));
        if (!this.#texts.has(key)) this.#names.push(name);
        this.#texts.set(key, bytes);
    }

    names() {
        return [...this.#names];
    }

    // The size of the text whose name has these UTF-8 bytes, or -1 when there is none.
    size(name_bytes) {
        const bytes = this.#texts.get(name_key(name_bytes));
        return bytes ? bytes.length : -1;
    }

    bytes(name_bytes) {
        return this.#texts.get(name_key(name_bytes));
    }

    async add_files(files) {
        const added = [];
        for (const file of files) {
            this.add(file.name, new Uint8Array(await file.arrayBuffer()));
            added.push(file.name);
        }
        if (added.length > 0) this.#on_added(added);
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
