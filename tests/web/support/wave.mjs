// Measurements on the samples that the page played, as the native audio tests make
// them: the envelope of a sine, the half-amplitude edges of marks, the pitch; and the lengths
// that the duration rule gives the queued intervals.

import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { SITE_DIR, WEB_TESTS_DIR } from './page_harness.mjs';

// The sample rate of the page's numbers.js, and the tone rules with the queue's, as the build
// wrote them from the C++ constants and the C++ tests' table of the queue's rule.
export const { SAMPLE_RATE_HZ: RATE_HZ } = await import(pathToFileURL(path.join(SITE_DIR, 'numbers.js')));
export const { PLAYER_CLOCK_HZ, PLAYER_PERIOD_CYCLES, PITCH_DIVIDEND, SILENT_FREQUENCY, QUEUE_RULE_BEHIND } = await import(
    pathToFileURL(path.join(WEB_TESTS_DIR, 'tone-rules.mjs'))
);

// The envelope of a sine of about `pitch_hz`: from each sample and the difference of its
// neighbours a quarter period away, the sine's quadrature.
export function sine_envelope(samples, pitch_hz) {
    const quarter = Math.max(1, Math.round(RATE_HZ / (4 * pitch_hz)));
    const scale = 2 * Math.sin((2 * Math.PI * pitch_hz * quarter) / RATE_HZ);
    const envelope = new Float64Array(samples.length);
    for (let i = quarter; i + quarter < samples.length; ++i) {
        const quadrature = (samples[i + quarter] - samples[i - quarter]) / scale;
        envelope[i] = Math.hypot(samples[i], quadrature);
    }
    return envelope;
}

// The level of the steady parts of marks: the median of the envelope above 3/4 of its peak.
export function steady_amplitude(envelope) {
    let largest = 0;
    for (const value of envelope) largest = Math.max(largest, value);
    const steady = Array.from(envelope)
        .filter((value) => value > 0.75 * largest)
        .sort((a, b) => a - b);
    return steady.length > 0 ? steady[Math.floor(steady.length / 2)] : 0;
}

// Every crossing of half the amplitude, interpolated between samples.
export function half_amplitude_edges(envelope, amplitude) {
    const half = amplitude / 2;
    const edges = [];
    let above = envelope.length > 0 && envelope[0] >= half;
    for (let i = 1; i < envelope.length; ++i) {
        const now_above = envelope[i] >= half;
        if (now_above === above) continue;
        const fraction = (half - envelope[i - 1]) / (envelope[i] - envelope[i - 1]);
        edges.push({ at_sample: i - 1 + fraction, rising: now_above });
        above = now_above;
    }
    return edges;
}

// How many samples the envelope takes around an edge to pass between a tenth and nine tenths
// of the amplitude.
export function edge_span_samples(envelope, amplitude, edge) {
    const low = 0.1 * amplitude;
    const high = 0.9 * amplitude;
    let before = Math.floor(edge.at_sample);
    while (before > 0 && (edge.rising ? envelope[before] > low : envelope[before] < high)) --before;
    let after = Math.floor(edge.at_sample);
    while (after + 1 < envelope.length && (edge.rising ? envelope[after] < high : envelope[after] > low)) ++after;
    return after - before;
}

// The pitch from the rising zero crossings of a steady stretch of tone.
export function measure_pitch_hz(samples) {
    let first = -1;
    let last = -1;
    let crossings = 0;
    for (let i = 1; i < samples.length; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const at = i - 1 + -samples[i - 1] / (samples[i] - samples[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : ((crossings - 1) * RATE_HZ) / (last - first);
}

// The pitch that a frequency sounds at: the player clock divided by PITCH_DIVIDEND div f.
export function pitch_hz(frequency_hz) {
    return PLAYER_CLOCK_HZ / Math.floor(PITCH_DIVIDEND / frequency_hz);
}

// The exact length, in samples and unrounded, of an interval of n units: n + n/2 periods.
export function interval_samples(units) {
    return ((units + Math.floor(units / 2)) * PLAYER_PERIOD_CYCLES * RATE_HZ) / PLAYER_CLOCK_HZ;
}

// The marks and spaces that the queued intervals must give, silences in a row joined, from the
// first mark to the end of the last one.
export function mark_space_lengths(intervals) {
    const lengths = [];
    let last_tone = false;
    for (const interval of intervals) {
        const tone = interval.frequency_hz !== SILENT_FREQUENCY && interval.frequency_hz !== 0;
        if (lengths.length === 0 && !tone) continue;
        if (lengths.length > 0 && tone === last_tone) lengths[lengths.length - 1] += interval_samples(interval.units);
        else lengths.push(interval_samples(interval.units));
        last_tone = tone;
    }
    if (!last_tone && lengths.length > 0) lengths.pop();
    return lengths;
}

// The page's recording as one array of samples from its first frame.
export function joined_recording(recording) {
    const total = recording.chunks.reduce((sum, chunk) => sum + chunk.length, 0);
    const samples = new Int16Array(total);
    let at = 0;
    for (const chunk of recording.chunks) {
        samples.set(chunk, at);
        at += chunk.length;
    }
    return samples;
}
