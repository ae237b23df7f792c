#!/usr/bin/env python3
"""Synthesises the background music web/bgm.mp3: a calm 32-second loop of
soft pad chords with a slow bell arpeggio, made from sine tones only (so it
owes nothing to anyone), seamless when looped: every tone that rings past the
end of the loop is wrapped round onto its start. The file holds the loop with
a second of it before and after (LEAD_S), so that a player can take any 32 s
from it, whatever delay its MP3 decoder adds in front.

  make_bgm.py OUT_DIR
"""
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

RATE = 24000         # [Hz]
BEAT_S = 1.0         # one arpeggio note per second (60 bpm)
CHORD_S = 8.0        # each chord lasts two bars
PEAK = 0.22          # mastered peak (about −13 dBFS), well under the narration
BITRATE_KBPS = 48
LEAD_S = 1.0         # music before and after the loop in the file

# Cmaj7 – Am7 – Fmaj7 – G6, as MIDI note numbers: pad voicing, arpeggio notes.
CHORDS = [
    ([48, 55, 64, 71], [72, 76, 79, 83, 79, 76, 74, 76]),
    ([45, 52, 60, 67], [69, 72, 76, 79, 76, 72, 71, 72]),
    ([41, 48, 57, 64], [69, 72, 76, 77, 76, 72, 69, 67]),
    ([43, 50, 59, 64], [71, 74, 76, 79, 76, 74, 71, 67]),
]


def hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def main(out_dir):
    length = int(len(CHORDS) * CHORD_S * RATE)
    left = [0.0] * length
    right = [0.0] * length

    def add(start, samples, pan, fn):
        """Adds fn(t) for `samples` samples from `start`, wrapped round the loop."""
        gl, gr = math.cos(pan * math.pi / 2), math.sin(pan * math.pi / 2)
        for n in range(samples):
            v = fn(n / RATE)
            k = (start + n) % length
            left[k] += v * gl
            right[k] += v * gr

    for c, (pad, arp) in enumerate(CHORDS):
        t0 = int(c * CHORD_S * RATE)
        dur = CHORD_S + 2.5  # overlaps the next chord: a slow crossfade
        for v, note in enumerate(pad):
            f = hz(note)
            amp = 0.16 if v == 0 else 0.1

            def pad_tone(t, f=f, amp=amp):
                env = min(1.0, t / 2.0) * min(1.0, max(0.0, (dur - t) / 2.5))
                return amp * env * (math.sin(2 * math.pi * f * t) + 0.18 * math.sin(4 * math.pi * f * t)
                                    + 0.12 * math.sin(2 * math.pi * f * 1.003 * t))

            add(t0, int(dur * RATE), 0.35 + 0.1 * v, pad_tone)
        for b, note in enumerate(arp):
            f = hz(note)

            def bell(t, f=f):
                env = (1 - math.exp(-t / 0.01)) * math.exp(-t / 0.9)
                return 0.09 * env * (math.sin(2 * math.pi * f * t) + 0.25 * math.sin(2 * math.pi * 2.01 * f * t))

            add(t0 + int(b * BEAT_S * RATE), int(3.2 * RATE), 0.25 if b % 2 else 0.75, bell)

    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    scale = PEAK / peak * 32767
    pcm = array.array("h")
    lead = int(LEAD_S * RATE)
    order = list(range(length - lead, length)) + list(range(length)) + list(range(lead))
    for k in order:
        a, b = left[k], right[k]
        pcm.append(int(round(a * scale)))
        pcm.append(int(round(b * scale)))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "bgm.wav")
        with wave.open(path, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        subprocess.run(["lame", "--quiet", "-b", str(BITRATE_KBPS), path, os.path.join(out_dir, "bgm.mp3")],
                       check=True)
    print("bgm: %.1f s loop in %.1f s" % (length / RATE, len(order) / RATE))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "web")
