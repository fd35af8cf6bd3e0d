// Suspends and resumes the program's flow. The flow's every wait ends up in wait(), which holds
// the flow's resume function until the deadline's timer fires or a browser event calls
// notify(); nothing runs in between, so an idle page costs nothing. While the page is hidden
// the browser throttles its timers to about one a second, which would slow an exercise to a
// crawl: the deadline's timer then runs in a dedicated worker (timer-worker.js), whose timers
// keep their time, and wakes the flow with a message.
export class Wakeup {
    #resume = null;
    #deadline_ms = -1;
    #timer = 0;
    #turn = new MessageChannel();
    #worker = null;
    // Each timer of the worker answers with its ticket; only the latest one counts.
    #ticket = 0;

    constructor() {
        // Started at once: a worker takes a moment to start, which the first hidden wait
        // would otherwise lose.
        this.#worker = new Worker('timer-worker.js');
        this.#worker.onmessage = (event) => {
            if (event.data === this.#ticket) this.#finish(0);
        };
        document.addEventListener('visibilitychange', () => {
            if (this.#resume && this.#deadline_ms >= 0) this.#arm();
        });
    }

    // `deadline_ms` is on the performance.now() clock, negative for no deadline.
    wait(deadline_ms, resume) {
        this.#resume = resume;
        this.#deadline_ms = deadline_ms;
        if (deadline_ms < 0) return;
        if (Math.ceil(deadline_ms - performance.now()) <= 0) {
            // A turn for the browser only: a message comes after the events already queued,
            // without the several milliseconds that a nested timer waits at least.
            this.#turn.port1.onmessage = () => this.#finish(0);
            this.#turn.port2.postMessage(0);
            return;
        }
        this.#arm();
    }

    // A browser event that the flow should look at: a key, a file, a change of the sound.
    notify() {
        if (this.#resume) this.#finish(1);
    }

    // A flow that has ended never resumes.
    forget() {
        this.#disarm();
        this.#resume = null;
    }

    // The deadline's timer, on the page or (while it is hidden) in the worker. Browser timers
    // fire late, never early, when rounded up to whole milliseconds.
    #arm() {
        this.#disarm();
        const delay_ms = Math.max(0, Math.ceil(this.#deadline_ms - performance.now()));
        if (!document.hidden) {
            this.#timer = setTimeout(() => {
                // A timer that has fired needs no clearing.
                this.#timer = 0;
                this.#finish(0);
            }, delay_ms);
            return;
        }
        this.#worker.postMessage({ ticket: ++this.#ticket, delay_ms });
    }

    #disarm() {
        if (this.#timer) clearTimeout(this.#timer);
        this.#timer = 0;
        ++this.#ticket;
    }

    #finish(by_event) {
        const resume = this.#resume;
        if (!resume) return;
        this.#resume = null;
        this.#deadline_ms = -1;
        this.#turn.port1.onmessage = null;
        this.#disarm();
        resume(by_event);
    }
}
