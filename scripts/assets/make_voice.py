#!/usr/bin/env python3
"""Records the narration: every clip spoken by espeak-ng's Mandarin voice,
trimmed, laid end to end in one mono 24 kHz recording (web/voice.mp3), with
the clip table web/voice.json (key -> [start s, duration s, text]).

  make_voice.py OUT_DIR            write voice.json and voice.mp3
  make_voice.py --compare          durations of both Mandarin voices, per clip
"""
import json
import os
import subprocess
import sys
import tempfile
import wave

from voice_clips import clips

RATE = 24000           # [Hz] of the recording
GAP_S = 0.15           # silence between clips
VOICE = "cmn-latn-pinyin"  # reads Chinese characters with the right tones
SPEED = 165            # [words/min] a touch slower than espeak's default, clearer for Chinese
BITRATE_KBPS = 24      # speech only: small, since the program carries it


def synth(text, voice, path):
    """One clip as 16-bit mono PCM at RATE, leading and trailing silence cut."""
    raw = path + ".raw.wav"
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(SPEED), "-w", raw, text], check=True)
    # espeak writes close to full scale: lower it before resampling so that
    # nothing clips; the whole recording is levelled afterwards.
    subprocess.run(["sox", raw, "-c", "1", "-b", "16", path, "gain", "-6", "rate", str(RATE),
                    "silence", "1", "0.02", "0.3%", "reverse", "silence", "1", "0.02", "0.3%", "reverse"],
                   check=True)
    os.remove(raw)
    with wave.open(path, "rb") as w:
        return w.readframes(w.getnframes())


def record(out_dir):
    table = {}
    pcm = bytearray()
    gap = bytes(int(GAP_S * RATE) * 2)
    with tempfile.TemporaryDirectory() as tmp:
        for n, (key, text) in enumerate(clips()):
            frames = synth(text, VOICE, os.path.join(tmp, "c%d.wav" % n))
            pcm += gap
            table[key] = [round(len(pcm) / 2 / RATE, 3), round(len(frames) / 2 / RATE, 3), text]
            pcm += frames
        pcm += gap
        joined = os.path.join(tmp, "all.wav")
        with wave.open(joined, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(bytes(pcm))
        level = os.path.join(tmp, "norm.wav")
        subprocess.run(["sox", joined, level, "gain", "-n", "-1"], check=True)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(BITRATE_KBPS), "--resample", "24",
                        level, os.path.join(out_dir, "voice.mp3")], check=True)
    with open(os.path.join(out_dir, "voice.json"), "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")
    print("voice: %d clips, %.1f s" % (len(table), len(pcm) / 2 / RATE))


def compare():
    total = {VOICE: 0.0, "cmn": 0.0}
    with tempfile.TemporaryDirectory() as tmp:
        for n, (key, text) in enumerate(clips()):
            row = []
            for v in total:
                s = len(synth(text, v, os.path.join(tmp, "c.wav"))) / 2 / RATE
                total[v] += s
                row.append(s)
            print("%-12s %6.2f %6.2f  %s" % (key, row[0], row[1], text))
    print("total", {k: round(v, 1) for k, v in total.items()})


if __name__ == "__main__":
    if sys.argv[1:] == ["--compare"]:
        compare()
    else:
        record(sys.argv[1] if len(sys.argv) > 1 else "web")
