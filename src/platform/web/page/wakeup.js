// Suspends and resumes the program's flow. The flow's every wait ends up in wait(), which holds
// the flow's resume function until the deadline's timer fires or a browser event calls
// notify(); nothing runs in between, so an idle page costs nothing. While the page is hidden
// the browser throttles its timers to about one a second, which would slow an exercise to a
// crawl: the deadline's timer then runs in a dedicated worker (timer-worker.js), whose timers
// keep their time, and wakes the flow with a message.
//
// The page's own work at moments of its own (the tone's rest, the text twin's catch-up) is
// done at the flow's wakes where one comes at that moment or up to FOLLOW_MS before it: while
// an exercise is sent the flow wakes several times a second, and each timer more would wake the
// browser's main thread once more. A timer of their own then serves only where the flow waits
// longer.
const FOLLOW_MS = 250;

export class Wakeup {
    #resume = null;
    #deadline_ms = -1;
    #timer = 0;
    #turn = new MessageChannel();
    #worker = null;
    // Each timer of the worker answers with its ticket; only the latest one counts.
    #ticket = 0;
    // The work to do at its moment (performance.now() time), and its timer where the flow
    // would wake too late for it.
    #chores = new Map();
    #chore_timer = 0;
    #chore_timer_ms = -1;
    // While the flow has its turn or chores run, the timer is set after.
    #holding = 0;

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

    // `chore` runs once, at `due_ms` (performance.now() time) or up to FOLLOW_MS before it; a
    // chore given again moves to its new moment.
    at(due_ms, chore) {
        this.#chores.set(chore, due_ms);
        if (this.#holding === 0) this.#arm_chores(false);
    }

    // A chore given that is no longer needed.
    drop(chore) {
        this.#chores.delete(chore);
    }

    // A browser event that the flow should look at: a key, a file, a change of the sound.
    notify() {
        if (this.#resume) this.#finish(1);
    }

    // A flow that has ended never resumes.
    forget() {
        this.#disarm();
        this.#resume = null;
        this.#arm_chores(false);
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
        // The flow's turn ends with its next wait (or its end) before resume() returns: what
        // the chores need is known then.
        ++this.#holding;
        try {
            resume(by_event);
        } finally {
            --this.#holding;
        }
        if (this.#holding === 0) this.#arm_chores(true);
    }

    // Runs the chores that are due, or (`early`, at a wake of the flow) that would be due before
    // its next wake and within FOLLOW_MS; the timer serves the first of the others that falls
    // before the flow's next wake. A chore given again as it runs waits for a later look.
    #arm_chores(early) {
        const now_ms = performance.now();
        const next_wake = () => (this.#resume && this.#deadline_ms >= 0 ? this.#deadline_ms : Infinity);
        const ready = [];
        for (const [chore, due_ms] of this.#chores) {
            if (due_ms <= now_ms || (early && due_ms < next_wake() && due_ms - now_ms <= FOLLOW_MS)) ready.push([chore, due_ms]);
        }
        ++this.#holding;
        try {
            for (const [chore, due_ms] of ready) {
                // A chore that ran meanwhile (a chore can wake the flow) or that was moved.
                if (this.#chores.get(chore) !== due_ms) continue;
                this.#chores.delete(chore);
                chore();
            }
        } finally {
            --this.#holding;
        }
        let first_ms = Infinity;
        for (const due_ms of this.#chores.values()) first_ms = Math.min(first_ms, due_ms);
        const timer_ms = first_ms < next_wake() ? first_ms : -1;
        if (timer_ms === this.#chore_timer_ms) return;
        clearTimeout(this.#chore_timer);
        this.#chore_timer = 0;
        this.#chore_timer_ms = timer_ms;
        if (timer_ms < 0) return;
        this.#chore_timer = setTimeout(
            () => {
                this.#chore_timer = 0;
                this.#chore_timer_ms = -1;
                this.#arm_chores(false);
            },
            Math.max(0, Math.ceil(timer_ms - performance.now())),
        );
    }
}
