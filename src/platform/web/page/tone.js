// The page's side of the tone output: the audio context at SAMPLE_RATE_HZ frames a second,
// on which each block of samples that the program renders plays from its frame as a buffer
// source. That is the browser's own node: the audio thread mixes it without running any
// script, where a worklet would cost a thread of its own and most of a percent of a core more
// (the samples are the same: a source starts and stops on the exact frame it is given). A
// block replaces whatever was held for its frames and after them: the sources before it stop
// where it starts; frames that no block covers are silent.
//
// Browsers let audio start only after a user gesture: start() runs on every key press and
// resumes the context the first time; until then the program's flow waits for it (nothing
// that should sound is lost). A running context costs CPU even while it plays silence, so it
// rests (is suspended) once a second has passed after the last sound, and wakes for the next.

import { AUDIO, SAMPLE_RATE_HZ } from './numbers.js';

const REST_AFTER_MS = 1000;
// The audio thread's buffer, in seconds. The browser's 'interactive' takes the device's own
// (10 ms in Chromium), and the thread wakes for each: most of what a running context costs.
// Chromium makes this 640 frames (13.3 ms): a quarter fewer wakes, with the output about 10 ms
// later (some 45 ms from a block to the listener in headless Chromium); 'playback' doubles it.
const LATENCY_HINT_S = 0.0125;
// A rest timer that fires this little before its moment counts as on time.
const REST_EARLY_MS = 1;
// Played-out buffers kept for reuse, of each length.
const SPARE_BUFFERS = 4;
// The points of the fade's curve, and how long after it its gain is let go.
const FADE_POINTS = 64;
const FADE_RELEASE_MS = 100;

export class Tone {
    #context = null;
    #ready = false;
    // Where the sources play: a gain that a stop fades, and a fresh one for what comes after.
    #output = null;
    // The sources that may still sound, with the frame where each ends.
    #sources = new Map();
    #spare_buffers = new Map();
    #late_blocks = 0;
    #late_frames = 0;
    #recorder = null;
    #recording = false;
    #failed = false;
    #resuming = false;
    #resting = false;
    #rest_armed = false;
    // When the rest is looked at, and when the context should rest.
    #rest_timer_ms = 0;
    #rest_due_ms = 0;
    #sound_end_frame = 0;
    #requests = new Map();
    #on_change;
    #later;
    #look_at_rest = () => this.#rest_if_due();

    // `on_change` runs whenever what state() gives may have changed; `later` is wakeup.js's
    // Wakeup, which looks at the rest at its moment.
    constructor(on_change, later) {
        this.#on_change = on_change;
        this.#later = later;
        document.addEventListener('visibilitychange', () => this.#on_change());
    }

    // Builds the context (suspended until a gesture). With `recorder_url`, for the test hook, a
    // worklet from there keeps every sample that reaches the speakers from the first block on.
    async prepare({ recorder_url = null } = {}) {
        try {
            const context = new AudioContext({ sampleRate: SAMPLE_RATE_HZ, latencyHint: LATENCY_HINT_S });
            this.#context = context;
            context.addEventListener('statechange', () => this.#on_change());
            if (recorder_url) {
                await context.audioWorklet.addModule(recorder_url);
                this.#recorder = new AudioWorkletNode(context, 'quentaro-recorder', {
                    numberOfInputs: 1,
                    numberOfOutputs: 0,
                    channelCount: 1,
                    channelCountMode: 'explicit',
                });
                this.#recorder.port.onmessage = (event) => this.#answer(event.data);
            }
            this.#output = this.#new_output();
            this.#ready = true;
        } catch (error) {
            console.warn('quentaro: no sound:', error);
            this.#failed = true;
        }
        this.#on_change();
    }

    // A user gesture: the context may start now. A resting context waits for wake().
    start() {
        if (!this.#resting) this.#resume();
    }

    // The program wants sound again after a rest: the page has had its gesture already.
    wake() {
        if (this.#resting) this.#resume();
    }

    #resume() {
        const context = this.#context;
        if (!context || this.#failed || this.#resuming || (context.state === 'running' && !this.#resting) || context.state === 'closed')
            return;
        this.#resuming = true;
        this.#resting = false;
        context
            .resume()
            .catch((error) => {
                console.warn('quentaro: the audio context does not start:', error);
                this.#failed = true;
            })
            .finally(() => {
                this.#resuming = false;
                // A context woken for sound that never comes (a key that stops the exercise
                // right after the pause) rests again all the same.
                this.#rest_later();
                this.#on_change();
            });
        this.#on_change();
    }

    state() {
        if (this.#failed || (this.#context && this.#context.state === 'closed')) return AUDIO.UNAVAILABLE;
        if (document.hidden) return AUDIO.HIDDEN;
        if (!this.#ready) return this.#context ? AUDIO.STARTING : AUDIO.NOT_STARTED;
        if (this.#context.state === 'running' && !this.#resting) return AUDIO.RUNNING;
        if (this.#resuming) return AUDIO.STARTING;
        return this.#resting ? AUDIO.RESTING : AUDIO.NOT_STARTED;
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
        else heard = rendered - ((context.baseLatency || 0) + (context.outputLatency || 0)) * SAMPLE_RATE_HZ;
        return Math.max(0, Math.min(heard, rendered));
    }

    // The frame that the audio thread renders now.
    render_frame() {
        return this.#context.currentTime * SAMPLE_RATE_HZ;
    }

    play(start_frame, samples) {
        const context = this.#context;
        // A block that comes after its first frame was rendered: those samples are lost.
        const late = Math.ceil(this.render_frame()) - start_frame;
        if (late > 0) {
            ++this.#late_blocks;
            this.#late_frames += Math.min(late, samples.length);
        }
        if (this.#recorder && !this.#recording) {
            this.#recording = true;
            this.#recorder.port.postMessage({ type: 'start' });
        }
        // A later stop() of a source moves its end: each stops only where it would otherwise
        // go on over the new block, and those that have played out are let go.
        const start_s = start_frame / SAMPLE_RATE_HZ;
        const rendered = this.render_frame();
        for (const [source, end_frame] of this.#sources) {
            if (end_frame <= rendered) {
                source.disconnect();
                this.#sources.delete(source);
                this.#spare(source.buffer);
            } else if (end_frame > start_frame) {
                source.stop(start_s);
                this.#sources.set(source, start_frame);
            }
        }
        const buffer =
            this.#spare_buffers.get(samples.length)?.pop() ??
            new AudioBuffer({ length: samples.length, sampleRate: SAMPLE_RATE_HZ, numberOfChannels: 1 });
        buffer.copyToChannel(samples, 0);
        const source = new AudioBufferSourceNode(context, { buffer });
        source.connect(this.#output);
        source.start(start_s);
        this.#sources.set(source, start_frame + samples.length);
        this.#sound_end_frame = Math.max(this.#sound_end_frame, start_frame + samples.length);
        this.#rest_later();
    }

    // The program's queue runs to `end_frame`, its silences included: no rest before it.
    hold(end_frame) {
        if (end_frame <= this.#sound_end_frame) return;
        this.#sound_end_frame = end_frame;
        this.#rest_later();
    }

    // The buffers of sources that have played out serve again for blocks of their length,
    // which at one speed come back again and again: the page then makes next to no garbage.
    #spare(buffer) {
        const spares = this.#spare_buffers.get(buffer.length) ?? [];
        if (spares.length < SPARE_BUFFERS) spares.push(buffer);
        this.#spare_buffers.set(buffer.length, spares);
    }

    #new_output() {
        const output = new GainNode(this.#context, { gain: 1 });
        output.connect(this.#context.destination);
        if (this.#recorder) output.connect(this.#recorder);
        return output;
    }

    // Drops the samples sent. What sounds now falls over `fade_frames` frames, under the falling
    // half of a raised cosine, as every mark ends; what comes after plays through a fresh gain.
    clear(fade_frames = 0) {
        if (!this.#ready) return;
        const context = this.#context;
        const fade_s = fade_frames / SAMPLE_RATE_HZ;
        const now = context.currentTime;
        const fading = this.#output;
        if (fade_s > 0 && context.state === 'running') {
            const curve = new Float32Array(FADE_POINTS + 1);
            for (let i = 0; i <= FADE_POINTS; ++i) curve[i] = 0.5 + 0.5 * Math.cos((Math.PI * i) / FADE_POINTS);
            fading.gain.setValueCurveAtTime(curve, now, fade_s);
            this.#output = this.#new_output();
        }
        for (const source of this.#sources.keys()) source.stop(fade_s > 0 ? now + fade_s : 0);
        this.#sources.clear();
        if (fading !== this.#output) setTimeout(() => fading.disconnect(), fade_s * 1000 + FADE_RELEASE_MS);
        this.#sound_end_frame = 0;
        this.#rest_later();
    }

    // Rests the context once the last sound sent has been played for REST_AFTER_MS. While sound
    // is sent, that moment moves on with every block: the look is moved only where it would come
    // too late, and otherwise looks again when it comes, about once a second.
    #rest_later() {
        const left_ms = Math.max(0, ((this.#sound_end_frame - this.render_frame()) * 1000) / SAMPLE_RATE_HZ);
        this.#rest_due_ms = performance.now() + left_ms + REST_AFTER_MS;
        if (!this.#rest_armed || this.#rest_timer_ms > this.#rest_due_ms) this.#arm_rest();
    }

    #arm_rest() {
        this.#rest_armed = true;
        this.#rest_timer_ms = this.#rest_due_ms;
        this.#later.at(this.#rest_due_ms, this.#look_at_rest);
    }

    #rest_if_due() {
        this.#rest_armed = false;
        if (performance.now() < this.#rest_due_ms - REST_EARLY_MS) {
            this.#arm_rest();
            return;
        }
        const context = this.#context;
        if (this.#resting || this.#failed || context.state === 'closed') return;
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
    }

    // For the test hook: the blocks that came late and the frame rendered now ('stats'), or
    // (with the recorder) every sample played from the first block on ('recording').
    ask(type) {
        if (type === 'stats') {
            const frame = this.#context ? this.render_frame() : 0;
            return Promise.resolve({ type, late_blocks: this.#late_blocks, late_frames: this.#late_frames, frame });
        }
        if (!this.#recorder) return Promise.resolve(null);
        return new Promise((resolve) => {
            this.#requests.set(type, resolve);
            this.#recorder.port.postMessage({ type });
        });
    }

    #answer(message) {
        const resolve = this.#requests.get(message.type);
        this.#requests.delete(message.type);
        if (resolve) resolve(message);
    }
}
