// Suspends and resumes the program's flow. The flow's every wait ends up in wait(), which holds
// the flow's resume function until the deadline's timer fires or a browser event calls
// notify(); nothing runs in between, so an idle page costs nothing.
export class Wakeup {
    #resume = null;
    #timer = 0;

    // `deadline_ms` is on the performance.now() clock, negative for no deadline.
    wait(deadline_ms, resume) {
        this.#resume = resume;
        if (deadline_ms >= 0) {
            // Browser timers fire late, never early, when rounded up to whole milliseconds.
            const delay_ms = Math.max(0, Math.ceil(deadline_ms - performance.now()));
            this.#timer = setTimeout(() => this.#finish(0), delay_ms);
        }
    }

    // A browser event that the flow should look at: a key, a file, a change of the sound.
    notify() {
        if (this.#resume)
            this.#finish(1);
    }

    // A flow that has ended never resumes.
    forget() {
        clearTimeout(this.#timer);
        this.#resume = null;
    }

    #finish(by_event) {
        const resume = this.#resume;
        this.#resume = null;
        clearTimeout(this.#timer);
        resume(by_event);
    }
}
