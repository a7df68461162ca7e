#!/usr/bin/env python3
"""Writes the client's interface sounds into resources/sounds as short WAV tones.

The tones are generated here (no outside recording), so they carry no licence
of their own. Run it again after changing a tone; the files are committed.
"""
import math
import struct
import wave
from pathlib import Path

RATE = 22050


def tone(notes, gap=0.015):
    """notes: (frequency in Hz, seconds) pairs played one after the other."""
    samples = []
    for freq, length in notes:
        count = int(RATE * length)
        for i in range(count):
            t = i / RATE
            # A soft attack and an exponential fade keep the tone from clicking.
            attack = min(1.0, i / (RATE * 0.008))
            fade = math.exp(-4.0 * i / count)
            value = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
            samples.append(0.45 * attack * fade * value / 1.25)
        samples.extend([0.0] * int(RATE * gap))
    return samples


SOUNDS = {
    "join.wav": [(660, 0.09), (880, 0.14)],
    "leave.wav": [(880, 0.09), (587, 0.16)],
    "mute.wav": [(523, 0.08), (392, 0.10)],
    "unmute.wav": [(392, 0.08), (523, 0.10)],
    "deafen.wav": [(440, 0.07), (330, 0.07), (247, 0.12)],
    "undeafen.wav": [(247, 0.07), (330, 0.07), (440, 0.12)],
    "notify.wav": [(988, 0.08), (1319, 0.20)],
}


def main():
    folder = Path(__file__).resolve().parents[2] / "resources" / "sounds"
    folder.mkdir(parents=True, exist_ok=True)
    for name, notes in SOUNDS.items():
        with wave.open(str(folder / name), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in tone(notes))
            out.writeframes(frames)


if __name__ == "__main__":
    main()
