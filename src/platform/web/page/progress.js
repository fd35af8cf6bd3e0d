// The "Progress" view: the report that `quentaro --stats` gives, made by the program's own core
// in the export worker (export-worker.js) from the history that the page keeps, with its chart
// of the last days drawn here as SVG, and a text alternative for it; and the "Download history"
// link, which gives the history as the terminal's file holds it.
const SVG = 'http://www.w3.org/2000/svg';
const WIDTH = 640;
const HEIGHT = 220;
const PLOT = { left: 48, right: 600, top: 16, bottom: 180 };

function element(tag, properties = {}, children = []) {
    const made = Object.assign(document.createElement(tag), properties);
    made.append(...children);
    return made;
}

function svg_element(tag, attributes = {}, text = null) {
    const made = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, String(value));
    if (text !== null) made.textContent = text;
    return made;
}

// What the chart shows, in words: each day with exercises, its accuracy and its speed.
export function chart_description(chart) {
    const days = chart.days.map(
        (day) => `${day.date}: ${day.accuracy_percent}% right${day.speed_wpm > 0 ? ` at ${day.speed_wpm} wpm` : ''}`,
    );
    const span = `From ${chart.first_day} to ${chart.last_day}`;
    return days.length === 0 ? `${span}: no exercises.` : `${span}, the days with exercises: ${days.join('; ')}.`;
}

// The chart of `chart` (the JSON of the program's report): a bar a day for the accuracy (to
// 100%), a line through the days' speeds (to the top speed).
export function draw_chart(chart) {
    const column = (PLOT.right - PLOT.left) / chart.days_shown;
    const height = PLOT.bottom - PLOT.top;
    const svg = svg_element('svg', {
        viewBox: `0 0 ${WIDTH} ${HEIGHT}`,
        role: 'img',
        'aria-labelledby': 'progress-chart-title progress-chart-text',
    });
    svg.id = 'progress-chart';
    svg.append(
        svg_element('title', { id: 'progress-chart-title' }, `Accuracy and speed, the last ${chart.days_shown} days`),
        svg_element('desc', { id: 'progress-chart-text' }, chart_description(chart)),
        svg_element('line', { x1: PLOT.left, y1: PLOT.bottom, x2: PLOT.right, y2: PLOT.bottom, stroke: '#888' }),
        svg_element('text', { x: PLOT.left - 6, y: PLOT.top + 5, 'text-anchor': 'end', fill: '#ffd75f' }, '100%'),
        svg_element('text', { x: PLOT.left - 6, y: PLOT.bottom, 'text-anchor': 'end', fill: '#ffd75f' }, '0%'),
        svg_element('text', { x: PLOT.right + 6, y: PLOT.top + 5, fill: '#9cf' }, `${chart.top_speed_wpm} wpm`),
        svg_element('text', { x: PLOT.left, y: PLOT.bottom + 20, fill: '#ccc' }, chart.first_day),
        svg_element('text', { x: PLOT.right, y: PLOT.bottom + 20, 'text-anchor': 'end', fill: '#ccc' }, chart.last_day),
    );
    const points = [];
    for (const day of chart.days) {
        const x = PLOT.left + day.index * column;
        const bar = (day.accuracy_percent / 100) * height;
        svg.append(
            svg_element('rect', { class: 'accuracy', x: x + 2, y: PLOT.bottom - bar, width: column - 4, height: bar, fill: '#ffd75f' }),
        );
        if (chart.top_speed_wpm > 0) points.push([x + column / 2, PLOT.bottom - (day.speed_wpm / chart.top_speed_wpm) * height]);
    }
    if (points.length > 0) {
        svg.append(
            svg_element('polyline', {
                points: points.map((point) => point.join(',')).join(' '),
                fill: 'none',
                stroke: '#9cf',
                'stroke-width': 2,
            }),
        );
        for (const [x, y] of points) svg.append(svg_element('circle', { class: 'speed', cx: x, cy: y, r: 4, fill: '#9cf' }));
    }
    return svg;
}

const STOPPED = { report: 'The report cannot be made: the worker stopped. Close the view and open it again.', chart: '' };

export class Progress {
    #history;
    #panel;
    #button;
    #after_close;
    #worker = null;
    #ready = null;
    #request = 0;
    #report;
    #figure;

    // `button` opens the view in `panel`; `history` is the page's (history.js); `after_close`
    // runs when the view is closed.
    constructor(button, panel, history, after_close = () => {}) {
        this.#history = history;
        this.#panel = panel;
        this.#button = button;
        this.#after_close = after_close;
        this.#report = element('pre', { id: 'progress-report', tabIndex: 0 });
        this.#figure = element('figure', { id: 'progress-figure', hidden: true });
        const close = element('button', { type: 'button', textContent: 'Close' });
        const heading = element('h2', { id: 'progress-heading', textContent: 'Progress', tabIndex: -1 });
        panel.setAttribute('aria-labelledby', 'progress-heading');
        panel.append(heading, this.#report, this.#figure, element('p', {}, [close]));
        // What is typed here is the view's: it must not reach the program's keys.
        panel.addEventListener('keydown', (event) => event.stopPropagation());
        button.setAttribute('aria-expanded', 'false');
        button.setAttribute('aria-controls', panel.id);
        button.addEventListener('click', () => (panel.hidden ? this.#open() : this.#close()));
        close.addEventListener('click', () => this.#close());
    }

    async #open() {
        this.#panel.hidden = false;
        this.#button.setAttribute('aria-expanded', 'true');
        this.#report.textContent = 'Reading the history…';
        this.#figure.hidden = true;
        this.#panel.querySelector('h2').focus();
        const id = ++this.#request;
        const answer = await this.#ask(id);
        if (id !== this.#request) return;
        this.#report.textContent = answer.report;
        this.#figure.replaceChildren();
        if (answer.chart) {
            this.#figure.append(draw_chart(JSON.parse(answer.chart)));
            this.#figure.hidden = false;
        }
    }

    #close() {
        ++this.#request;
        this.#panel.hidden = true;
        this.#button.setAttribute('aria-expanded', 'false');
        this.#after_close();
    }

    // The report of the history as it stands, from the worker's instance of the program.
    async #ask(id) {
        if (!this.#ready) {
            this.#worker = new Worker(new URL('export-worker.js', import.meta.url), { type: 'module' });
            const answers = new Map();
            this.#worker.answers = answers;
            this.#ready = new Promise((resolve) => {
                this.#worker.onmessage = (event) => {
                    if (event.data.kind === 'ready') resolve(true);
                    else if (event.data.kind === 'report') answers.get(event.data.id)?.(event.data);
                };
                // A worker that cannot load or whose program stops answers nothing more.
                this.#worker.onerror = (event) => {
                    event.preventDefault();
                    resolve(false);
                    for (const answer of answers.values()) answer(STOPPED);
                    this.#worker = null;
                    this.#ready = null;
                };
            });
        }
        const worker = this.#worker;
        if (!(await this.#ready)) return STOPPED;
        return new Promise((resolve) => {
            worker.answers.set(id, (answer) => {
                worker.answers.delete(id);
                resolve(answer);
            });
            worker.postMessage({ kind: 'report', id, history: this.#history.text() });
        });
    }
}

// The link `link` gives the history as a file, the very bytes that the terminal's history file
// would hold; with none yet, `say(text)` tells so instead.
export function offer_history_download(link, history, say) {
    let url = null;
    link.addEventListener('click', (event) => {
        const bytes = history.bytes();
        if (bytes.length === 0) {
            event.preventDefault();
            say(
                history.text() === null
                    ? 'The history cannot be read: the browser refuses the page its storage.'
                    : 'No history yet: it begins when an exercise with the copy check ends.',
            );
            return;
        }
        if (url) URL.revokeObjectURL(url);
        url = URL.createObjectURL(new Blob([bytes], { type: 'text/tab-separated-values' }));
        link.href = url;
    });
}
