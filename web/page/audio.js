// Sound of the page: an AudioWorklet processor playing the machine's
// samples from a ring. The page posts each frame's 441 samples (22,050 Hz)
// as they are made; the processor steps through the ring at the machine's
// rate against the context's own, so either rate works. It starts playing
// once a few frames are in, and counts every quantum it had to fill with
// silence while playing (a run-dry) in the figures it posts back.
class To7Ring extends AudioWorkletProcessor {
    constructor(options) {
        super();
        this.rate = options.processorOptions.rate;
        this.ring = new Float32Array(this.rate);           // a second
        this.read = 0;                                     // positions in samples, unbounded
        this.write = 0;
        this.phase = 0;
        this.prefill = options.processorOptions.prefill;
        this.playing = false;
        this.paused = false;
        this.underruns = 0;
        this.played = 0;
        this.quanta = 0;
        this.port.onmessage = (event) => this.take(event.data);
    }

    take(message) {
        if (message.samples) {
            const s = message.samples;
            // A ring overfull by a stall of the page drops its oldest samples.
            for (let i = 0; i < s.length; i++) this.ring[(this.write + i) % this.ring.length] = s[i];
            this.write += s.length;
            if (this.write - this.read > this.ring.length) this.read = this.write - this.ring.length;
        }
        if ('paused' in message) {
            this.paused = message.paused;
            this.playing = false;                          // fill again before playing on
        }
    }

    process(inputs, outputs) {
        const out = outputs[0][0];
        const step = this.rate / sampleRate;
        const level = this.write - this.read;
        if (!this.playing && !this.paused && level >= this.prefill) this.playing = true;
        if (!this.playing || this.paused) {
            out.fill(0);
        } else if (level < Math.ceil(out.length * step) + 1) {
            out.fill(0);
            this.underruns++;
            this.playing = false;
        } else {
            for (let i = 0; i < out.length; i++) {
                out[i] = this.ring[this.read % this.ring.length];
                this.phase += step;
                const whole = Math.floor(this.phase);
                this.read += whole;
                this.phase -= whole;
            }
            this.played += out.length;
        }
        if (++this.quanta % 8 === 0)
            this.port.postMessage({ level: this.write - this.read, underruns: this.underruns,
                                    played: this.played, playing: this.playing });
        return true;
    }
}

registerProcessor('to7-ring', To7Ring);
