#!/usr/bin/env python3
"""Writes assets/midi/sample_ode.mid, the game's bundled sample song.

Our own arrangement of the "Ode to Joy" theme (the tune is in the public domain), in two
passes and a closing bar, about 80 seconds at 100 beats per minute:

  track 0 - what sounds when tiles are pressed: the melody in its real rhythm, a bass note
            on every beat and a soft chord on every off-beat eighth, so both halves of a
            dual row have something to play;
  track 1 - the tile track, one note per tile: quarter notes are tap tiles, longer notes are
            long tiles, and two notes struck together are a dual row (two eighths of the tune,
            or in the second pass a melody note with the third below it).

A tile is a quarter note (480 ticks); build the bundle with --tick-per-tile 480.
Run from anywhere: python3 scripts/compose-sample-song.py [OUT.mid]
"""

import os
import struct
import sys

DIVISION = 480  # ticks per quarter note
BEAT = DIVISION
EIGHTH = DIVISION // 2
MICROSECONDS_PER_QUARTER = 600000  # 100 beats per minute

# Pitches (MIDI note numbers), C major.
G3, A3, B3 = 55, 57, 59
C4, D4, E4, F4, G4, A4, B4 = 60, 62, 64, 65, 67, 69, 71
C5 = 72
SCALE = [C4 - 12, D4 - 12, E4 - 12, F4 - 12, G3, A3, B3, C4, D4, E4, F4, G4, A4, B4, C5, C5 + 2, C5 + 4]

# Accompaniment per chord: bass on the beat, a soft chord on the off-beat.
BASS = {"C": 48, "G": 43}
CHORD = {"C": (52, 55, 60), "G": (50, 55, 59)}

# The theme, bar by bar: (melody, chord per beat). A melody item is (pitch, beats); a pitch
# may be a pair (a, b) of two eighths within one beat.
PHRASE_A_OPEN = [
    ([(E4, 1), (E4, 1), (F4, 1), (G4, 1)], "CCCC"),
    ([(G4, 1), (F4, 1), (E4, 1), (D4, 1)], "GGGG"),
    ([(C4, 1), (C4, 1), (D4, 1), (E4, 1)], "CCCC"),
]
PHRASE_A = PHRASE_A_OPEN + [([(E4, 1.5), (D4, 0.5), (D4, 2)], "CCGG")]
PHRASE_A_CLOSE = PHRASE_A_OPEN + [([(D4, 1.5), (C4, 0.5), (C4, 2)], "GGCC")]
PHRASE_B = [
    ([(D4, 1), (D4, 1), (E4, 1), (C4, 1)], "GGCC"),
    ([(D4, 1), ((E4, F4), 1), (E4, 1), (C4, 1)], "GGCC"),
    ([(D4, 1), ((E4, F4), 1), (E4, 1), (D4, 1)], "GGCG"),
    ([(C4, 1), (D4, 1), (G3, 2)], "CGGG"),
]
# (phrase, whether the second pass harmonises it): the middle phrase keeps its single notes
# and eighth pairs in both passes.
THEME = [(PHRASE_A, True), (PHRASE_A_CLOSE, True), (PHRASE_B, False), (PHRASE_A_CLOSE, True)]


def third_below(pitch):
    return SCALE[SCALE.index(pitch) - 2]


class Track:
    def __init__(self, name):
        self.events = []  # (tick, order, bytes): note-offs sort before note-ons at one tick
        self.meta(0, 0x03, name.encode("ascii"))

    def meta(self, tick, kind, data):
        self.events.append((tick, -1, bytes([0xFF, kind, len(data)]) + data))

    def note(self, tick, length, pitch, velocity):
        self.events.append((tick, 1, bytes([0x90, pitch, velocity])))
        self.events.append((tick + length, 0, bytes([0x80, pitch, 0])))

    def chunk(self):
        body = bytearray()
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += variable_length(tick - last) + data
            last = tick
        body += variable_length(0) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def accompany(sound, bar_start, chords):
    for beat, chord in enumerate(chords):
        tick = bar_start + beat * BEAT
        sound.note(tick, BEAT, BASS[chord], 72)
        for pitch in CHORD[chord]:
            sound.note(tick + EIGHTH, EIGHTH, pitch, 46)


def play_bar(sound, tiles, bar_start, melody, octave, harmonise):
    """One bar of the tune: its real rhythm in `sound`, its tiles in `tiles`."""
    tick = bar_start
    items = list(melody)
    i = 0
    while i < len(items):
        pitch, beats = items[i]
        length = int(beats * BEAT)
        if isinstance(pitch, tuple):  # two eighths: one dual row
            low, high = pitch[0] + octave, pitch[1] + octave
            sound.note(tick, EIGHTH, low, 100)
            sound.note(tick + EIGHTH, EIGHTH, high, 96)
            tiles.note(tick, BEAT, low, 100)
            tiles.note(tick, BEAT, high, 100)
        elif beats == 1.5:  # dotted quarter and eighth: one long tile of two beats
            after, _ = items[i + 1]
            sound.note(tick, length, pitch + octave, 100)
            sound.note(tick + length, EIGHTH, after + octave, 90)
            tiles.note(tick, 2 * BEAT, pitch + octave, 100)
            length = 2 * BEAT
            i += 1
        elif harmonise and beats == 1 and (tick - bar_start) % (2 * BEAT) == 0:
            # Beats one and three: the melody note with the third below, a dual row.
            lower = third_below(pitch) + octave
            sound.note(tick, length, pitch + octave, 100)
            sound.note(tick, length, lower, 84)
            tiles.note(tick, length, pitch + octave, 100)
            tiles.note(tick, length, lower, 100)
        else:
            sound.note(tick, length, pitch + octave, 100)
            tiles.note(tick, length, pitch + octave, 100)
        tick += length
        i += 1


def compose():
    sound = Track("Accompaniment")
    tiles = Track("Melody")
    sound.meta(0, 0x51, MICROSECONDS_PER_QUARTER.to_bytes(3, "big"))
    sound.meta(0, 0x58, bytes([4, 2, 24, 8]))  # 4/4
    sound.events.append((0, -1, bytes([0xC0, 0])))  # piano

    bar = 0
    for octave, second_pass in ((0, False), (12, True)):
        for phrase, harmonisable in THEME:
            for melody, chords in phrase:
                bar_start = bar * 4 * BEAT
                accompany(sound, bar_start, chords)
                play_bar(sound, tiles, bar_start, melody, octave, second_pass and harmonisable)
                bar += 1

    # Closing bar: a long C over a rising C major arpeggio.
    end = bar * 4 * BEAT
    tiles.note(end, 4 * BEAT, C5, 100)
    sound.note(end, 4 * BEAT, C5, 100)
    sound.note(end, 4 * BEAT, 36, 80)
    for step, pitch in enumerate((48, 52, 55, 60, 64, 67)):
        sound.note(end + step * EIGHTH, 4 * BEAT - step * EIGHTH, pitch, 60)

    header = b"MThd" + struct.pack(">IHHH", 6, 1, 2, DIVISION)
    return header + sound.chunk() + tiles.chunk()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "midi", "sample_ode.mid")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(compose())
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
