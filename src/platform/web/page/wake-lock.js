// Keeps the device's screen awake while the program asks for it (an exercise runs), where the
// browser allows it (a secure page): a phone then does not blank in the middle of an exercise.
// The browser lets the lock go while the page is hidden; it is taken again when it shows.
export class WakeLock {
    #wanted = false;
    #lock = null;

    constructor() {
        document.addEventListener('visibilitychange', () => this.#follow());
    }

    keep_awake(awake) {
        this.#wanted = awake;
        this.#follow();
    }

    // For the test hook: whether a lock is held.
    held() {
        return this.#lock !== null && !this.#lock.released;
    }

    async #follow() {
        if (!navigator.wakeLock) return;
        if (this.#wanted && !this.held() && document.visibilityState === 'visible') {
            try {
                this.#lock = await navigator.wakeLock.request('screen');
                if (!this.#wanted) this.#release();
            } catch {
                // Refused (a low battery, a page without the permission): the screen may blank.
                this.#lock = null;
            }
        } else if (!this.#wanted) {
            this.#release();
        }
    }

    #release() {
        const lock = this.#lock;
        this.#lock = null;
        if (lock) lock.release().catch(() => {});
    }
}
