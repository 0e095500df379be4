#!/usr/bin/python3
"""Composes the search window's background music: sixteen bars in F major at 108 beats a minute
(about 36 seconds), a piano melody over broken piano chords, a string pad and a plucked bass.
Writes resources/background_music.mid, a format 1 Standard MIDI File at 120 ticks a quarter note
with a tempo track and one track an instrument. The last bar lets the chords ring out so that the
endless loop starts again from a resting point."""
import pathlib
import struct

TICKS = 120  # a quarter note
BEATS_PER_MINUTE = 108
BAR = 4 * TICKS

# MIDI note numbers of the pitches used.
NOTE = {name: number for number, name in enumerate(
    "C C# D Eb E F F# G Ab A Bb B".split())}


def pitch(name):
    """'A4' -> 69, 'Bb2' -> 46."""
    return 12 * (int(name[-1]) + 1) + NOTE[name[:-1]]


# One chord a bar or two a bar: (root in the third octave, quality, beats).
MAJOR, MINOR, DOMINANT = (0, 4, 7), (0, 3, 7), (0, 4, 7, 10)
CHORDS = [
    [("F3", MAJOR, 4)], [("D3", MINOR, 4)], [("Bb2", MAJOR, 4)], [("C3", MAJOR, 4)],
    [("F3", MAJOR, 4)], [("A2", MINOR, 4)], [("Bb2", MAJOR, 2), ("C3", MAJOR, 2)], [("F3", MAJOR, 4)],
    [("Bb2", MAJOR, 4)], [("C3", MAJOR, 4)], [("A2", MINOR, 4)], [("D3", MINOR, 4)],
    [("G2", MINOR, 4)], [("C3", DOMINANT, 4)], [("F3", MAJOR, 4)], [("F3", MAJOR, 4)],
]

# The melody, bar by bar: (pitch or None for a rest, beats).
MELODY = [
    [("C5", 1), ("A4", 0.5), ("C5", 0.5), ("F5", 1.5), ("E5", 0.5)],
    [("D5", 2), ("C5", 1), ("A4", 1)],
    [("Bb4", 1), ("D5", 1), ("F5", 1), ("D5", 1)],
    [("C5", 2), ("Bb4", 1), ("G4", 1)],
    [("A4", 1), ("C5", 1), ("F5", 1.5), ("G5", 0.5)],
    [("A5", 2), ("G5", 1), ("E5", 1)],
    [("F5", 1), ("D5", 1), ("E5", 1), ("G5", 1)],
    [("F5", 3), (None, 1)],
    [("D5", 1), ("F5", 1), ("Bb5", 1.5), ("A5", 0.5)],
    [("G5", 2), ("E5", 1), ("C5", 1)],
    [("E5", 1), ("A5", 1), ("G5", 1), ("E5", 1)],
    [("F5", 2), ("D5", 1), ("A4", 1)],
    [("Bb4", 1), ("D5", 1), ("G5", 1), ("F5", 1)],
    [("E5", 1.5), ("D5", 0.5), ("C5", 1), ("Bb4", 1)],
    [("A4", 1), ("C5", 1), ("F5", 2)],
    [(None, 4)],
]

# General MIDI programs (counted from 0).
PIANO, STRINGS, ACOUSTIC_BASS = 0, 48, 32


def melody_notes():
    notes, tick = [], 0
    for bar in MELODY:
        for name, beats in bar:
            length = int(beats * TICKS)
            if name:
                # A little shorter than written, so repeated notes are heard apart.
                notes.append((tick, length - 10, pitch(name), 82))
            tick += length
    return notes


def chord_spans():
    tick = 0
    for bar in CHORDS:
        for root, quality, beats in bar:
            yield tick, beats * TICKS, pitch(root), quality
            tick += beats * TICKS


def broken_chord_notes():
    """Eighth notes rising and falling over each chord, softer on the off-beats."""
    notes = []
    for start, length, root, quality in chord_spans():
        third = root + quality[1]
        shape = [root, root + 7, root + 12, third + 12, root + 19, third + 12, root + 12, root + 7]
        for step in range(length // (TICKS // 2)):
            velocity = 54 if step % 2 == 0 else 44
            notes.append((start + step * TICKS // 2, TICKS // 2 - 4, shape[step % 8], velocity))
    return notes


def pad_notes():
    """The chord held in a close voicing around middle C."""
    notes = []
    for start, length, root, quality in chord_spans():
        for interval in quality[:3]:
            note = root + 12 + interval
            while note < pitch("F4") - 5:
                note += 12
            notes.append((start, length - 6, note, 46))
    return notes


def bass_notes():
    """Root on the first beat, fifth on the third; the root alone on a half-bar chord."""
    notes = []
    for start, length, root, quality in chord_spans():
        bass = root - 12
        if length == BAR:
            notes.append((start, 2 * TICKS - 12, bass, 76))
            notes.append((start + 2 * TICKS, 2 * TICKS - 12, bass + 7, 68))
        else:
            notes.append((start, length - 12, bass, 76))
    return notes


def variable_length(value):
    data = [value & 0x7F]
    value >>= 7
    while value:
        data.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(data)


def track(events, end):
    """events: (tick, bytes of one event). Sorted by time, note-offs before note-ons at a tick."""
    data, now = b"", 0
    for tick, event in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
        data += variable_length(tick - now) + event
        now = tick
    data += variable_length(end - now) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def meta(kind, payload):
    return bytes([0xFF, kind]) + variable_length(len(payload)) + payload


def instrument_track(name, channel, program, volume, pan, notes, end):
    events = [
        (0, meta(0x03, name.encode("ascii"))),
        (0, bytes([0xC0 | channel, program])),
        (0, bytes([0xB0 | channel, 7, volume])),
        (0, bytes([0xB0 | channel, 10, pan])),
        (0, bytes([0xB0 | channel, 91, 40])),  # a little reverb
    ]
    for start, length, note, velocity in notes:
        events.append((start, bytes([0x90 | channel, note, velocity])))
        events.append((start + length, bytes([0x80 | channel, note, 0])))
    return track(events, end)


def song():
    end = len(CHORDS) * BAR
    # The last chord stops a beat early so that its release dies away before the loop.
    last_bar = end - BAR
    pad = [(s, min(length, end - TICKS - s) if s >= last_bar else length, n, v)
           for s, length, n, v in pad_notes()]
    broken = [n for n in broken_chord_notes() if n[0] < end - TICKS]
    bass = [(s, min(length, end - TICKS - s) if s >= last_bar else length, n, v)
            for s, length, n, v in bass_notes()]
    microseconds = 60_000_000 // BEATS_PER_MINUTE
    tempo = track([
        (0, meta(0x03, b"Tempo")),
        (0, meta(0x51, microseconds.to_bytes(3, "big"))),
        (0, meta(0x58, bytes([4, 2, 24, 8]))),  # 4/4
        (0, meta(0x59, bytes([0xFF, 0]))),  # F major: one flat
    ], end)
    tracks = [
        tempo,
        instrument_track("Melody", 0, PIANO, 110, 64, melody_notes(), end),
        instrument_track("Broken chords", 1, PIANO, 90, 44, broken, end),
        instrument_track("Strings", 2, STRINGS, 80, 84, pad, end),
        instrument_track("Bass", 3, ACOUSTIC_BASS, 100, 64, bass, end),
    ]
    return b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS) + b"".join(tracks)


if __name__ == "__main__":
    target = pathlib.Path(__file__).resolve().parent.parent / "resources" / "background_music.mid"
    target.write_bytes(song())
    print(f"{target}: {target.stat().st_size} bytes, "
          f"{len(CHORDS) * 4 * 60 / BEATS_PER_MINUTE:.1f} seconds")
