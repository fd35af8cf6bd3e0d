// Suspends and resumes the program's flow. The flow's every wait ends up in wait(), which holds
// the flow's resume function until the deadline's timer fires or a browser event calls
// notify(); nothing runs in between, so an idle page costs nothing.
export class Wakeup {
    #resume = null;
    #timer = 0;
    #turn = new MessageChannel();

    // `deadline_ms` is on the performance.now() clock, negative for no deadline.
    wait(deadline_ms, resume) {
        this.#resume = resume;
        if (deadline_ms >= 0) {
            // Browser timers fire late, never early, when rounded up to whole milliseconds.
            const delay_ms = Math.max(0, Math.ceil(deadline_ms - performance.now()));
            if (delay_ms === 0) {
                // A turn for the browser only: a message comes after the events already
                // queued, without the several milliseconds that a nested timer waits at least.
                this.#turn.port1.onmessage = () => this.#finish(0);
                this.#turn.port2.postMessage(0);
            } else {
                this.#timer = setTimeout(() => this.#finish(0), delay_ms);
            }
        }
    }

    // A browser event that the flow should look at: a key, a file, a change of the sound.
    notify() {
        if (this.#resume) this.#finish(1);
    }

    // A flow that has ended never resumes.
    forget() {
        clearTimeout(this.#timer);
        this.#resume = null;
    }

    #finish(by_event) {
        const resume = this.#resume;
        if (!resume) return;
        this.#resume = null;
        this.#turn.port1.onmessage = null;
        clearTimeout(this.#timer);
        resume(by_event);
    }
}
