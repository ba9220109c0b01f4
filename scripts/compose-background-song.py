#!/usr/bin/env python3
"""Writes assets/midi/background.mid: the chords that button clicks play.

Our own arrangement of the French folk tune "Ah ! vous dirai-je, maman" (the
"Twinkle, Twinkle" melody, public domain) as block chords: each beat is the
melody note over a triad of its harmony, so every click sounds a full chord.
Track 0 holds the chords; the game uses only that track.
Standard library only; run it again after editing the tune.
"""

import struct
import sys
from pathlib import Path

DIVISION = 480  # ticks per quarter note
TEMPO = 600000  # microseconds per quarter note (100 bpm)

# MIDI note numbers of the chord tones under each harmony.
HARMONY = {
    "C": [48, 52, 55],
    "G": [43, 50, 55],
    "G7": [43, 50, 53],
    "F": [41, 48, 53],
    "Am": [45, 48, 52],
    "Dm": [50, 53, 57],
}

C4, D4, E4, F4, G4, A4 = 60, 62, 64, 65, 67, 69

# (melody note, beats, harmony) per melody step.
PHRASE_A = [
    (C4, 1, "C"), (C4, 1, "C"), (G4, 1, "C"), (G4, 1, "C"),
    (A4, 1, "F"), (A4, 1, "F"), (G4, 2, "C"),
    (F4, 1, "F"), (F4, 1, "F"), (E4, 1, "C"), (E4, 1, "C"),
    (D4, 1, "G"), (D4, 1, "G7"), (C4, 2, "C"),
]
PHRASE_B = [
    (G4, 1, "C"), (G4, 1, "C"), (F4, 1, "F"), (F4, 1, "F"),
    (E4, 1, "C"), (E4, 1, "Am"), (D4, 2, "G"),
]
TUNE = PHRASE_A + PHRASE_B + PHRASE_B + PHRASE_A


def var_int(value):
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(groups))


def chord_track():
    # (tick, order, bytes): offs sort before ons at one tick.
    events = []
    tick = 0
    for melody, beats, harmony in TUNE:
        length = int(beats * DIVISION)
        for note, velocity in [(melody, 96)] + [(n, 70) for n in HARMONY[harmony]]:
            events.append((tick, 1, bytes([0x90, note, velocity])))
            events.append((tick + length - 10, 0, bytes([0x80, note, 0x40])))
        tick += length
    events.sort(key=lambda event: (event[0], event[1]))

    body = bytearray()
    body += var_int(0) + bytes([0xFF, 0x51, 0x03]) + TEMPO.to_bytes(3, "big")
    body += var_int(0) + bytes([0xFF, 0x58, 0x04, 4, 2, 24, 8])
    body += var_int(0) + bytes([0xC0, 0x00])
    last = 0
    for tick, _, event in events:
        body += var_int(tick - last) + event
        last = tick
    body += var_int(0) + bytes([0xFF, 0x2F, 0x00])
    return bytes(body)


def midi_file(tracks):
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    return header + b"".join(b"MTrk" + struct.pack(">I", len(t)) + t for t in tracks)


def main():
    root = Path(__file__).resolve().parent.parent
    out = root / "assets" / "midi" / "background.mid"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(midi_file([chord_track()]))
    print(f"wrote {out.relative_to(root)} ({len(TUNE)} chords)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
