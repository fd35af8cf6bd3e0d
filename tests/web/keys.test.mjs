// The keys module's decision table: every kind of `keydown` gives the press that the terminal
// gives for that key, and the keys that the page takes from the browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { SITE_DIR } from './support/page_harness.mjs';

// The module as the site holds it, beside the numbers that the build wrote for it.
const { key_presses } = await import(pathToFileURL(path.join(SITE_DIR, 'keys.js')));

const char = (c) => (typeof c === 'number' ? c : c.charCodeAt(0));
const scan = (code) => (1 << 8) | code;
const BREAK = 2 << 8;

test('keydown events become the presses of a PC keyboard, and the page keeps the ones it uses', () => {
    const cases = [
        // name, event, presses, taken from the browser
        ['a letter', { key: 'a' }, [char('a')], true],
        ['a shifted sign', { key: '?', shiftKey: true }, [char('?')], true],
        ['a digit on the keypad', { key: '7', code: 'Numpad7' }, [char('7')], true],
        ['Alt with a letter is the letter', { key: 'x', altKey: true }, [char('x')], true],
        ['AltGr (Ctrl+Alt) gives its character', { key: '@', ctrlKey: true, altKey: true }, [char('@')], true],
        ['a letter beyond ASCII in UTF-8, byte by byte', { key: 'é' }, [0xc3, 0xa9], true],
        ['Enter', { key: 'Enter' }, [13], true],
        ['Backspace', { key: 'Backspace' }, [8], true],
        ['Tab', { key: 'Tab' }, [9], true],
        ['Shift+Tab', { key: 'Tab', shiftKey: true }, [scan(0x0f)], true],
        ['Escape', { key: 'Escape' }, [27], true],
        ['Delete', { key: 'Delete' }, [scan(0x53)], true],
        ['Home', { key: 'Home' }, [scan(0x47)], true],
        ['End', { key: 'End' }, [scan(0x4f)], true],
        ['F9', { key: 'F9' }, [scan(0x43)], true],
        ['Shift+F10', { key: 'F10', shiftKey: true }, [scan(0x44)], true],
        ['Ctrl+Up', { key: 'ArrowUp', ctrlKey: true }, [scan(0x48)], true],
        ['Down', { key: 'ArrowDown' }, [scan(0x50)], true],
        ['Alt+Left', { key: 'ArrowLeft', altKey: true }, [scan(0x4b)], true],
        ['Right', { key: 'ArrowRight' }, [scan(0x4d)], true],
        ['F12 is left to the browser too', { key: 'F12' }, [scan(0x86)], false],
        ['F5 is left to the browser too', { key: 'F5' }, [scan(0x3f)], false],
        ['Ctrl+C is the break', { key: 'c', ctrlKey: true }, [BREAK], true],
        ['Ctrl+Shift+C is the break', { key: 'C', ctrlKey: true, shiftKey: true }, [BREAK], true],
        ['Ctrl+Break is the break', { key: 'Cancel', ctrlKey: true }, [BREAK], true],
        ['Ctrl with a letter is its control byte, and the shortcut stays', { key: 'w', ctrlKey: true }, [0x17], false],
        ['Meta with a letter is a browser shortcut only', { key: 'c', metaKey: true }, [], false],
        ['Shift alone', { key: 'Shift', shiftKey: true }, [], false],
        ['Control alone', { key: 'Control', ctrlKey: true }, [], false],
        ['a dead key', { key: 'Dead' }, [], false],
        ['a key during composition', { key: 'a', isComposing: true }, [], false],
        ['a key without a meaning here', { key: 'AudioVolumeUp' }, [], false],
    ];
    for (const [name, event, presses, taken] of cases) {
        const result = key_presses({ ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, isComposing: false, ...event });
        assert.deepEqual(result, { presses, take: taken }, name);
    }
});
