// For the test hook only: keeps every sample that reaches the speakers, on the audio thread,
// from the first render quantum after it is told to start, and hands them over when asked. The
// page plays its sound without it.

class ToneRecorder extends AudioWorkletProcessor {
    #recording = false;
    #first_frame = -1;
    #chunks = [];

    constructor() {
        super();
        this.port.onmessage = (event) => this.#message(event.data);
    }

    #message(message) {
        if (message.type === 'start') this.#recording = true;
        else if (message.type === 'recording')
            this.port.postMessage({ type: 'recording', first_frame: this.#first_frame, chunks: this.#chunks });
    }

    // An input with no sound playing has no channel: its quantum is silent.
    process(inputs) {
        if (!this.#recording) return true;
        const input = inputs[0][0];
        const chunk = new Int16Array(128);
        if (input) for (let i = 0; i < chunk.length; ++i) chunk[i] = Math.round(input[i] * 32768);
        if (this.#first_frame < 0) this.#first_frame = currentFrame;
        this.#chunks.push(chunk);
        return true;
    }
}

registerProcessor('quentaro-recorder', ToneRecorder);
