#!/usr/bin/python3
"""Makes the capture window's two short sounds, as 8-bit mono PCM WAV files at 11,025 samples a
second: resources/capture_sound.wav, a camera shutter's double click (half a second), and
resources/store_sound.wav, a soft chime of two rising notes (0.7 seconds). The noise comes from a
seeded generator, so the files come out the same on every run."""
import math
import pathlib
import random
import wave

RATE = 11025


def shutter():
    """Two clicks of filtered noise over a short low thump: the shutter opening and closing."""
    noise = random.Random(1105)
    samples = [0.0] * 5480
    for start, loudness in ((0, 1.0), (int(0.11 * RATE), 0.7)):
        smoothed = 0.0
        for n in range(int(0.09 * RATE)):
            t = n / RATE
            # A one-pole low-pass takes the hiss off the noise, leaving a mechanical snap.
            smoothed += 0.45 * (noise.uniform(-1, 1) - smoothed)
            snap = smoothed * math.exp(-t * 70)
            thump = math.sin(2 * math.pi * 140 * t) * math.exp(-t * 45) * 0.5
            samples[start + n] += loudness * (snap + thump)
    return samples


def chime():
    """Two bell-like notes a fifth apart, each with a touch of its octave, dying away."""
    samples = [0.0] * 7506
    for start_seconds, frequency in ((0.0, 1046.5), (0.14, 1568.0)):
        start = int(start_seconds * RATE)
        for n in range(len(samples) - start):
            t = n / RATE
            attack = min(1.0, t / 0.004)  # no click at the note's start
            tone = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(4 * math.pi * frequency * t)
            samples[start + n] += 0.42 * attack * tone * math.exp(-t * 7)
    # The last few milliseconds fade to silence, so the sound ends without a click.
    fade = int(0.03 * RATE)
    for n in range(fade):
        samples[-1 - n] *= n / fade
    return samples


def write(name, samples):
    peak = max(abs(s) for s in samples)
    scale = 0.9 / peak
    data = bytes(max(0, min(255, round(128 + 127 * s * scale))) for s in samples)
    target = pathlib.Path(__file__).resolve().parent.parent / "resources" / name
    with wave.open(str(target), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)  # 8-bit samples are unsigned, silence at 128
        out.setframerate(RATE)
        out.writeframes(data)
    print(f"{target}: {target.stat().st_size} bytes, {len(samples) / RATE:.2f} seconds")


if __name__ == "__main__":
    write("capture_sound.wav", shutter())
    write("store_sound.wav", chime())
