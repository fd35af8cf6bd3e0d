// Plays the tone output's rendered samples on the audio thread. Each block of samples starts
// at a frame of the audio context and replaces whatever was held for that frame and after it;
// frames that no block covers are silent. The worklet knows nothing of what the samples are.

class ToneProcessor extends AudioWorkletProcessor {
    #blocks = [];
    #next_frame = 0;  // the first frame that process() has not played yet
    #late_blocks = 0;
    #late_frames = 0;
    #recording;
    #recorded = [];
    #recorded_from = -1;

    constructor(options) {
        super();
        // The test hook's record of every sample played from the first block on.
        this.#recording = Boolean(options.processorOptions && options.processorOptions.record);
        this.port.onmessage = (event) => this.#message(event.data);
    }

    #message(message) {
        switch (message.type) {
        case 'play': {
            const start = message.start;
            for (const block of this.#blocks)
                block.end = Math.min(block.end, Math.max(block.start, start));
            // A block that comes after its first frame was played: those samples are lost.
            const late = currentFrame - start;
            if (late > 0) {
                ++this.#late_blocks;
                this.#late_frames += Math.min(late, message.samples.length);
            }
            this.#blocks.push({ start, end: start + message.samples.length, samples: message.samples });
            if (this.#recording && this.#recorded_from < 0)
                this.#recorded_from = currentFrame;
            break;
        }
        case 'clear':
            this.#blocks = this.#fading(message.fade_frames);
            break;
        case 'stats':
            this.port.postMessage({ type: 'stats', late_blocks: this.#late_blocks, late_frames: this.#late_frames, frame: currentFrame });
            break;
        case 'recording':
            this.port.postMessage({ type: 'recording', first_frame: this.#recorded_from, chunks: this.#recorded });
            break;
        }
    }

    // What is left of the blocks when the sound is stopped: the next `fade_frames` frames, under
    // the falling half of a raised cosine, so that a sounding mark ends as every mark does.
    #fading(fade_frames) {
        const from = this.#next_frame;
        const to = from + fade_frames;
        const kept = [];
        for (const block of this.#blocks) {
            const start = Math.max(block.start, from);
            const end = Math.min(block.end, to);
            if (start >= end)
                continue;
            const samples = new Int16Array(end - start);
            for (let frame = start; frame < end; ++frame) {
                const level = 0.5 + 0.5 * Math.cos((Math.PI * (frame - from)) / fade_frames);
                samples[frame - start] = Math.round(block.samples[frame - block.start] * level);
            }
            kept.push({ start, end, samples });
        }
        return kept;
    }

    process(inputs, outputs) {
        const out = outputs[0][0];
        const first = currentFrame;
        const last = first + out.length;
        this.#next_frame = last;
        out.fill(0);
        while (this.#blocks.length > 0 && this.#blocks[0].end <= first)
            this.#blocks.shift();
        let record = null;
        if (this.#recording && this.#recorded_from >= 0 && first >= this.#recorded_from)
            record = new Int16Array(out.length);
        for (const block of this.#blocks) {
            if (block.start >= last)
                break;
            const from = Math.max(first, block.start);
            const to = Math.min(last, block.end);
            for (let frame = from; frame < to; ++frame) {
                const sample = block.samples[frame - block.start];
                out[frame - first] = sample / 32768;
                if (record)
                    record[frame - first] = sample;
            }
        }
        if (record) {
            if (this.#recorded.length === 0)
                this.#recorded_from = first;
            this.#recorded.push(record);
        }
        return true;
    }
}

registerProcessor('quentaro-tone', ToneProcessor);
