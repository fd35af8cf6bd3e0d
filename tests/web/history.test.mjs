// The page's history store on its own: the header once, before the first record; storage that
// is full or refused costs the record, never an exception; the bytes as the program reads them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { HISTORY_KEY, History } from '../../src/platform/web/page/history.js';

// A storage of the page's kind that refuses to hold more than `room` code units.
function storage(room = Infinity) {
    const items = new Map();
    return {
        items,
        getItem: (key) => items.get(key) ?? null,
        setItem: (key, value) => {
            if (value.length > room) throw new DOMException('full', 'QuotaExceededError');
            items.set(key, value);
        },
    };
}

test('the header comes once, before the first record; a full storage keeps what it held', () => {
    const kept = storage(20);
    const history = new History(() => kept);
    assert.equal(history.text(), '');
    assert.equal(history.append('H\n', 'one\n'), 1);
    assert.equal(history.append('H\n', 'two\n'), 1);
    assert.equal(kept.items.get(HISTORY_KEY), 'H\none\ntwo\n');
    assert.equal(history.append('H\n', 'a record too long\n'), 0);
    assert.equal(history.text(), 'H\none\ntwo\n');
});

test('a record starts on a line of its own, under the current header', () => {
    const cases = [
        ['a line cut short', 'H\tx\none\ntw', 'H\tx\none\ntw\nnew\n'],
        ["an earlier version's header", 'H\told\none\n', 'H\told\none\nH\tx\nnew\n'],
        ['a header cut short', 'H\t', 'H\t\nH\tx\nnew\n'],
        ['no header', 'one\n', 'one\nH\tx\nnew\n'],
        ['the current header earlier on', 'H\tx\none\nH\tx\ntwo\n', 'H\tx\none\nH\tx\ntwo\nnew\n'],
    ];
    for (const [name, before, after] of cases) {
        const kept = storage();
        kept.setItem(HISTORY_KEY, before);
        assert.equal(new History(() => kept).append('H\tx\n', 'new\n'), 1, name);
        assert.equal(kept.items.get(HISTORY_KEY), after, name);
    }
});

test('storage that the browser refuses reads as none and keeps nothing, without an exception', () => {
    const history = new History(() => {
        throw new DOMException('refused', 'SecurityError');
    });
    assert.equal(history.text(), null);
    assert.equal(history.append('H\n', 'one\n'), 0);
    assert.deepEqual([...history.bytes()], []);
});

test('the bytes are the code units, and one that is no byte becomes 0xFF', () => {
    const kept = storage();
    kept.setItem(HISTORY_KEY, 'A\u00e9\u20ac\u{1f600}\n');
    assert.deepEqual([...new History(() => kept).bytes()], [0x41, 0xe9, 0xff, 0xff, 0xff, 0x0a]);
});
