// How the web benchmark measures where the browser's CPU goes: the time that each thread of
// Chromium's processes ran, read from /proc at nanosecond resolution (the scheduler's own
// count, not the clock ticks of /proc/PID/stat, whose 10 ms steps blur figures below 0.1%),
// and a CPU profile of the page's main thread through the DevTools protocol's Profiler.
import fs from 'node:fs';

// The kind of Chromium process that a command line starts: "renderer" holds the page (its main
// thread, where the program runs, its compositor and the audio device's thread), "utility" the
// audio service among others, "gpu-process" the display compositor, "browser" the browser.
function process_type(command) {
    const type = /--type=([a-z-]+)/.exec(command)?.[1] ?? 'browser';
    return /--utility-sub-type=audio\./.test(command) ? 'audio-service' : type;
}

// The threads of the descendants of `root_pid`, each as { pid, type, name, seconds } with the CPU
// seconds that it has run so far.
export function thread_cpu_s(root_pid) {
    const parents = new Map();
    const commands = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
            commands.set(Number(entry), fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8'));
        } catch {
            // The process ended meanwhile.
        }
    }
    const in_tree = (pid) => {
        for (let at = parents.get(pid) ?? 0; at > 1; at = parents.get(at) ?? 0) {
            if (at === root_pid) return true;
        }
        return false;
    };
    const threads = [];
    for (const [pid, command] of commands) {
        if (!in_tree(pid)) continue;
        const type = process_type(command);
        let tasks = [];
        try {
            tasks = fs.readdirSync(`/proc/${pid}/task`);
        } catch {
            continue;
        }
        for (const tid of tasks) {
            try {
                const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
                const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
                const run_ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
                threads.push({ pid, tid, type, name, seconds: run_ns / 1e9 });
            } catch {
                // The thread ended meanwhile.
            }
        }
    }
    return threads;
}

// The renderer process other than `other_pid` that has a thread whose name starts with
// `thread_prefix` (the page's timer worker, "DedicatedWorker", is one of the page's own from
// its start), or null.
export function renderer_with_thread(root_pid, thread_prefix, other_pid = null) {
    const found = thread_cpu_s(root_pid).find(
        (thread) => thread.type === 'renderer' && thread.pid !== other_pid && thread.name.startsWith(thread_prefix),
    );
    return found ? found.pid : null;
}

// The CPU over `seconds` of wall time, in % of one core: the page's renderer process (`page_pid`,
// all its threads), by thread; what it makes the audio service and the GPU process (the display
// compositor) do, which run for it and for nothing else on a page alone in its browser; and the
// whole browser, its own processes and any spare renderer included.
export async function cpu_percent(root_pid, seconds, page_pid) {
    const key = (thread) => `${thread.pid}:${thread.tid}`;
    const before = new Map(thread_cpu_s(root_pid).map((thread) => [key(thread), thread.seconds]));
    const started = performance.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const wall_s = (performance.now() - started) / 1000;
    const percent = { all: 0, page: 0, audio_service: 0, gpu: 0, threads: {} };
    for (const thread of thread_cpu_s(root_pid)) {
        const used = (100 * (thread.seconds - (before.get(key(thread)) ?? 0))) / wall_s;
        percent.all += used;
        if (thread.type === 'audio-service') percent.audio_service += used;
        if (thread.type === 'gpu-process') percent.gpu += used;
        if (thread.pid !== page_pid) continue;
        percent.page += used;
        percent.threads[thread.name] = (percent.threads[thread.name] ?? 0) + used;
    }
    return percent;
}

// One line of figures: the page's renderer, its threads from the busiest down to 0.01%, the
// audio service and the GPU process, and the whole browser; `goal` and `before` (in %) are the
// target and the figures before the page's costs were cut, where there are such.
export function cpu_text(percent, { goal = null, before = [] } = {}) {
    const threads = Object.entries(percent.threads)
        .filter(([, value]) => value >= 0.01)
        .sort((a, b) => b[1] - a[1])
        .map(([name, value]) => `${name} ${value.toFixed(2)}`);
    const notes = [goal !== null ? `goal: at most ${goal}%` : null, ...before].filter(Boolean);
    const note = notes.length > 0 ? ` (${notes.join('; ')})` : '';
    return (
        `${percent.page.toFixed(2)}% of one core for the page's renderer${note}; ` +
        `its threads: ${threads.join(', ') || 'none above 0.01%'}; ` +
        `the audio service ${percent.audio_service.toFixed(2)}%, the GPU process ${percent.gpu.toFixed(2)}%; ` +
        `${percent.all.toFixed(2)}% for the whole browser`
    );
}

// The names of the .wasm's functions, from the symbol map that the build keeps beside the site
// (index:name, the name's blanks, commas and brackets written as \XX).
export function read_wasm_names(symbol_file) {
    const names = new Map();
    if (!fs.existsSync(symbol_file)) return names;
    for (const line of fs.readFileSync(symbol_file, 'utf8').split('\n')) {
        const colon = line.indexOf(':');
        if (colon < 0) continue;
        const name = line.slice(colon + 1).replace(/\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
        names.set(Number(line.slice(0, colon)), name.replace(/\(.*$/, '').replace(/std::__2::/g, 'std::'));
    }
    return names;
}

// A CPU profile of the page's main thread over `seconds`: the functions that ran longest by
// themselves, in % of one core, with (program) for the browser's own work on that thread and
// (garbage collector) for the script's heap. The profiler costs CPU itself, so the figures
// above are measured without it.
export async function profile_top(page, seconds, wasm_names, count = 12) {
    const session = await page.context().newCDPSession(page);
    await session.send('Profiler.enable');
    await session.send('Profiler.setSamplingInterval', { interval: 200 });
    await session.send('Profiler.start');
    const started = performance.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const wall_us = (performance.now() - started) * 1000;
    const { profile } = await session.send('Profiler.stop');
    await session.detach();
    const sampled_us = new Map();
    for (let i = 0; i < profile.samples.length; ++i)
        sampled_us.set(profile.samples[i], (sampled_us.get(profile.samples[i]) ?? 0) + (profile.timeDeltas[i + 1] ?? 0));
    const by_name = new Map();
    for (const node of profile.nodes) {
        const frame = node.callFrame;
        const wasm = /^wasm-function\[(\d+)\]$/.exec(frame.functionName);
        const name = wasm && wasm_names.has(Number(wasm[1])) ? wasm_names.get(Number(wasm[1])) : frame.functionName || '(anonymous)';
        const file = frame.url ? ` ${frame.url.split('/').pop()}` : '';
        const key = `${name}${file}`;
        by_name.set(key, (by_name.get(key) ?? 0) + (sampled_us.get(node.id) ?? 0));
    }
    by_name.delete('(idle)');
    by_name.delete('(root)');
    return [...by_name.entries()]
        .sort((a, b) => b[1] - a[1])
        .slice(0, count)
        .map(([name, us]) => ({ name, percent: (100 * us) / wall_us }));
}
