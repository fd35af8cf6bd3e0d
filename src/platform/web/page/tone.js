// The page's side of the tone output: the audio context at 48000 frames a second and the
// worklet node that plays the samples the program renders. Browsers let audio start only
// after a user gesture: start() runs on every key press and resumes the context the first
// time; until then the program's flow waits for it (nothing that should sound is lost).
// A running context costs a few percent of a core even while it plays silence, so it rests
// (is suspended) once a second has passed after the last sound, and wakes for the next.

// The numbers that the program's tone output reads from state().
export const AUDIO_NOT_STARTED = 0;
export const AUDIO_STARTING = 1;
export const AUDIO_RUNNING = 2;
export const AUDIO_HIDDEN = 3;
export const AUDIO_UNAVAILABLE = 4;
export const AUDIO_RESTING = 5;

const SAMPLE_RATE_HZ = 48000;
const REST_AFTER_MS = 1000;

export class Tone {
    #context = null;
    #node = null;
    #failed = false;
    #resuming = false;
    #resting = false;
    #rest_timer = 0;
    #sound_end_frame = 0;
    #requests = new Map();
    #on_change;

    // `on_change` runs whenever what state() gives may have changed.
    constructor(on_change = () => {}) {
        this.#on_change = on_change;
        document.addEventListener('visibilitychange', () => this.#on_change());
    }

    // Builds the context (suspended until a gesture) and loads the worklet.
    async prepare(worklet_url, { record = false } = {}) {
        try {
            this.#context = new AudioContext({ sampleRate: SAMPLE_RATE_HZ, latencyHint: 'interactive' });
            this.#context.addEventListener('statechange', () => this.#on_change());
            await this.#context.audioWorklet.addModule(worklet_url);
            this.#node = new AudioWorkletNode(this.#context, 'quentaro-tone', {
                numberOfInputs: 0,
                numberOfOutputs: 1,
                outputChannelCount: [1],
                processorOptions: { record },
            });
            this.#node.port.onmessage = (event) => this.#answer(event.data);
            this.#node.connect(this.#context.destination);
        } catch (error) {
            console.warn('quentaro: no sound:', error);
            this.#failed = true;
        }
        this.#on_change();
    }

    // A user gesture: the context may start now. A resting context waits for wake().
    start() {
        if (!this.#resting)
            this.#resume();
    }

    // The program wants sound again after a rest: the page has had its gesture already.
    wake() {
        if (this.#resting)
            this.#resume();
    }

    #resume() {
        const context = this.#context;
        if (!context || this.#failed || this.#resuming || (context.state === 'running' && !this.#resting) || context.state === 'closed')
            return;
        this.#resuming = true;
        this.#resting = false;
        context.resume().catch((error) => {
            console.warn('quentaro: the audio context does not start:', error);
            this.#failed = true;
        }).finally(() => {
            this.#resuming = false;
            this.#on_change();
        });
        this.#on_change();
    }

    state() {
        if (this.#failed || (this.#context && this.#context.state === 'closed'))
            return AUDIO_UNAVAILABLE;
        if (document.hidden)
            return AUDIO_HIDDEN;
        if (!this.#node)
            return this.#context ? AUDIO_STARTING : AUDIO_NOT_STARTED;
        if (this.#context.state === 'running' && !this.#resting)
            return AUDIO_RUNNING;
        if (this.#resuming)
            return AUDIO_STARTING;
        return this.#resting ? AUDIO_RESTING : AUDIO_NOT_STARTED;
    }

    // The frame that the listener hears now: the context's output position, counted on from
    // the moment the browser took it.
    heard_frame() {
        const context = this.#context;
        const rendered = context.currentTime * SAMPLE_RATE_HZ;
        const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
        let heard;
        if (stamp && stamp.performanceTime > 0)
            heard = (stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000) * SAMPLE_RATE_HZ;
        else
            heard = rendered - ((context.baseLatency || 0) + (context.outputLatency || 0)) * SAMPLE_RATE_HZ;
        return Math.max(0, Math.min(heard, rendered));
    }

    // The frame that the worklet renders now.
    render_frame() {
        return this.#context.currentTime * SAMPLE_RATE_HZ;
    }

    play(start_frame, samples) {
        this.#sound_end_frame = Math.max(this.#sound_end_frame, start_frame + samples.length);
        this.#node.port.postMessage({ type: 'play', start: start_frame, samples }, [samples.buffer]);
        this.#rest_later();
    }

    // Drops the samples sent; what sounds falls over `fade_frames` frames, as every mark ends.
    clear(fade_frames) {
        if (!this.#node)
            return;
        this.#node.port.postMessage({ type: 'clear', fade_frames });
        this.#sound_end_frame = 0;
        this.#rest_later();
    }

    // Rests the context once the last sound sent has been played for REST_AFTER_MS.
    #rest_later() {
        clearTimeout(this.#rest_timer);
        const left_ms = Math.max(0, ((this.#sound_end_frame - this.render_frame()) * 1000) / SAMPLE_RATE_HZ);
        this.#rest_timer = setTimeout(() => {
            const context = this.#context;
            if (this.#resting || this.#failed || context.state === 'closed')
                return;
            // A context that is still starting rests once it runs and has played out.
            if (context.state !== 'running' || this.#resuming) {
                this.#rest_later();
                return;
            }
            // The audio clock runs on its own crystal: look again when it is behind the timer.
            if (this.render_frame() < this.#sound_end_frame + (REST_AFTER_MS * SAMPLE_RATE_HZ) / 1000 - SAMPLE_RATE_HZ / 100) {
                this.#rest_later();
                return;
            }
            this.#resting = true;
            context.suspend().finally(() => this.#on_change());
            this.#on_change();
        }, left_ms + REST_AFTER_MS);
    }

    // What the worklet reports: its late blocks, or (with recording on) every sample it played.
    ask(type) {
        if (!this.#node)
            return Promise.resolve(null);
        return new Promise((resolve) => {
            this.#requests.set(type, resolve);
            this.#node.port.postMessage({ type });
        });
    }

    #answer(message) {
        const resolve = this.#requests.get(message.type);
        this.#requests.delete(message.type);
        if (resolve)
            resolve(message);
    }
}
