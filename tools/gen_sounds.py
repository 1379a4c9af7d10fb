#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops (mono, 16-bit, 22050 Hz WAV).

Standard library only and seeded, so `python3 tools/gen_sounds.py` always writes the same files.
"""
import math
import os
import random
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUNDS = os.path.join(ROOT, "content", "sounds")
MUSIC = os.path.join(ROOT, "content", "music")
RATE = 22050
TAU = 2 * math.pi


# Effects are levelled by how loud they sound, not by their peaks: the loudest 50 ms of every effect sits at
# EFFECT_LOUDNESS (RMS, dBFS), level with the music at its default volume, and far from full scale, so several
# effects over the music still leave the mix headroom. The footstep repeats under everything, so it sits lower.
EFFECT_LOUDNESS = -20.0
FOOTSTEP_LOUDNESS = -32.0
EFFECT_PEAK = 0.5
LOUDNESS_WINDOW = 0.05


def loudest_window_db(samples, window=LOUDNESS_WINDOW):
    """RMS in dBFS of the loudest stretch of `window` seconds (hops of half a window)."""
    n = max(1, int(window * RATE))
    best = 0.0
    for start in range(0, max(1, len(samples) - n + 1), max(1, n // 2)):
        seg = samples[start:start + n]
        best = max(best, sum(v * v for v in seg) / n)
    return 10 * math.log10(max(1e-12, best))


def levelled(samples, loudness_db):
    gain = 10 ** ((loudness_db - loudest_window_db(samples)) / 20)
    top = max(1e-9, max(abs(s) for s in samples))
    if top * gain > EFFECT_PEAK:
        raise SystemExit("gen_sounds: an effect would peak over %.2f at %.1f dBFS" % (EFFECT_PEAK, loudness_db))
    return [v * gain for v in samples]


def write_wav(path, samples, peak=None):
    """Writes 16-bit mono PCM; with `peak`, normalised to that peak first."""
    gain = 1.0
    if peak is not None:
        gain = peak / max(1e-9, max(abs(s) for s in samples))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * gain * 32767))) for s in samples))


# ------------------------------------------------------------------------------------------ oscillators

def square(phase, duty=0.5):
    return 1.0 if (phase % 1.0) < duty else -1.0


def triangle(phase):
    p = phase % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def sine(phase):
    return math.sin(TAU * phase)


class Noise:
    """Seeded white noise with an optional one-pole low-pass (higher `smooth` = duller)."""

    def __init__(self, seed, smooth=0.0):
        self.rng = random.Random(seed)
        self.smooth = smooth
        self.last = 0.0

    def __call__(self):
        v = self.rng.uniform(-1, 1)
        self.last = self.last * self.smooth + v * (1 - self.smooth)
        return self.last


def envelope(t, length, attack=0.005, release=None):
    """Quick attack, then a linear fall to zero at `length` (or a held level before `release`)."""
    if t < attack:
        return t / attack
    if release is None:
        return max(0.0, 1 - (t - attack) / max(1e-6, length - attack))
    if t < length - release:
        return 1.0
    return max(0.0, (length - t) / release)


def tone(length, freq, wave_fn=square, duty=0.5, vol=1.0, attack=0.005, release=None, vibrato=0.0):
    """One voice with a frequency function of time (pitch slides), phase-continuous."""
    out, phase = [], 0.0
    n = int(length * RATE)
    for i in range(n):
        t = i / RATE
        f = freq(t) if callable(freq) else freq
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 7 * t)
        phase += f / RATE
        v = wave_fn(phase, duty) if wave_fn is square else wave_fn(phase)
        out.append(v * vol * envelope(t, length, attack, release))
    return out


def slide(f0, f1, length):
    """Exponential pitch slide from f0 to f1 over `length` seconds."""
    return lambda t: f0 * (f1 / f0) ** min(1.0, t / length)


def add(dst, src, at=0.0, gain=1.0):
    start = int(at * RATE)
    need = start + len(src)
    if len(dst) < need:
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def lowpass(samples, k):
    out, last = [], 0.0
    for v in samples:
        last += (v - last) * k
        out.append(last)
    return out


def lowpass_loop(samples, k):
    """Low-pass for a loop: the filter starts from the state it ends in, so the seam stays invisible."""
    last = 0.0
    for v in samples:
        last += (v - last) * k
    out = []
    for v in samples:
        last += (v - last) * k
        out.append(last)
    return out


def note_hz(n):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((n - 69) / 12)


# ------------------------------------------------------------------------------------------------ effects

def fx_jump():
    return lowpass(tone(0.16, slide(260, 720, 0.14), duty=0.25, vol=0.7), 0.5)


def fx_land():
    noise = Noise(1, smooth=0.85)
    s = [noise() * envelope(i / RATE, 0.1) for i in range(int(0.1 * RATE))]
    return add(s, tone(0.09, slide(140, 55, 0.09), sine, vol=0.9))


def fx_footstep():
    """A soft padded step: a dull low thump with a little muffled scuff, no bright click at its start."""
    noise = Noise(2, smooth=0.93)
    length = 0.07
    scuff = [noise() * envelope(i / RATE, length, attack=0.006) for i in range(int(length * RATE))]
    thump = tone(length, slide(110, 60, length), sine, vol=0.8, attack=0.006)
    return lowpass(add(scuff, thump), 0.25)


def fx_hit():
    s = tone(0.22, slide(520, 140, 0.2), duty=0.5, vol=0.6, vibrato=0.04)
    noise = Noise(3, smooth=0.4)
    return add(s, [noise() * envelope(i / RATE, 0.12) * 0.5 for i in range(int(0.12 * RATE))])


def fx_death():
    s = tone(0.75, slide(660, 70, 0.7), duty=0.5, vol=0.6, vibrato=0.06)
    return lowpass(add(s, tone(0.75, slide(330, 40, 0.7), triangle, vol=0.5)), 0.45)


def arpeggio(notes, step, hold, wave_fn=square, duty=0.25, vol=0.6):
    s = []
    for i, n in enumerate(notes):
        last = i == len(notes) - 1
        add(s, tone(hold if last else step * 1.4, note_hz(n), wave_fn, duty, vol), at=i * step)
    return s


def fx_coin():
    return lowpass(arpeggio([83, 88], 0.07, 0.28, duty=0.5, vol=0.5), 0.6)


def fx_diamond():
    s = arpeggio([84, 88, 91, 96], 0.05, 0.35, duty=0.25, vol=0.45)
    return lowpass(add(s, arpeggio([72, 76, 79, 84], 0.05, 0.35, triangle, vol=0.4)), 0.6)


def fx_star():
    s = arpeggio([79, 83, 86, 91, 95, 98], 0.055, 0.45, duty=0.25, vol=0.4)
    shimmer = tone(0.7, lambda t: 2093 + 30 * math.sin(TAU * 11 * t), sine, vol=0.15)
    return lowpass(add(s, shimmer, at=0.1), 0.6)


def fx_button():
    return tone(0.05, slide(1100, 900, 0.05), sine, vol=0.8, attack=0.002)


def fx_pause():
    return lowpass(arpeggio([81, 76], 0.08, 0.14, duty=0.5, vol=0.5), 0.5)


def fx_clock_alarm():
    """Three quick high beeps: the hurry-up when a minute is left."""
    s = []
    for i in range(3):
        add(s, tone(0.07, note_hz(88), square, 0.5, 0.5, release=0.03), at=i * 0.12)
    return lowpass(s, 0.5)


def fx_time_added():
    return lowpass(arpeggio([76, 83, 88], 0.06, 0.16, duty=0.25, vol=0.5), 0.5)


def fx_win():
    s = arpeggio([72, 76, 79], 0.12, 0.2, duty=0.5, vol=0.45)
    add(s, tone(0.8, note_hz(84), square, 0.25, 0.45, release=0.5, vibrato=0.01), at=0.36)
    for i, n in enumerate([48, 52, 55, 60]):
        add(s, tone(0.3 if i < 3 else 0.8, note_hz(n), triangle, vol=0.6, release=0.1), at=i * 0.12)
    return lowpass(s, 0.55)


def fx_lose():
    s = []
    for i, n in enumerate([67, 66, 65]):
        add(s, tone(0.3, note_hz(n), square, 0.5, 0.4, release=0.1), at=i * 0.3)
    add(s, tone(0.9, lambda t: note_hz(64) * (1 - 0.02 * math.sin(TAU * 5 * t)), square, 0.5, 0.4,
                release=0.6), at=0.9)
    for i, n in enumerate([43, 42, 41, 40]):
        add(s, tone(0.3 if i < 3 else 0.9, note_hz(n), triangle, vol=0.6, release=0.2), at=i * 0.3)
    return lowpass(s, 0.45)


def fx_respawn():
    """A rising sweep with a sparkle on top: the hero pops back in to play on."""
    s = tone(0.45, slide(220, 880, 0.4), triangle, vol=0.55, release=0.15)
    add(s, arpeggio([79, 84, 88, 91], 0.07, 0.25, duty=0.25, vol=0.35), at=0.12)
    return lowpass(s, 0.55)


EFFECTS = {"jump": fx_jump, "land": fx_land, "footstep": fx_footstep, "hit": fx_hit, "death": fx_death,
           "coin": fx_coin, "diamond": fx_diamond, "star": fx_star, "button": fx_button, "pause": fx_pause,
           "win": fx_win, "lose": fx_lose, "clock_alarm": fx_clock_alarm, "time_added": fx_time_added}
EFFECTS["respawn"] = fx_respawn


def fx_enemy_death():
    """A soft squash and a falling pop: an enemy stomped or shot."""
    noise = Noise(4, smooth=0.6)
    s = [noise() * envelope(i / RATE, 0.08, attack=0.002) * 0.7 for i in range(int(0.08 * RATE))]
    add(s, tone(0.28, slide(900, 180, 0.26), triangle, vol=0.7, release=0.12), at=0.03)
    return lowpass(s, 0.5)


EFFECTS["enemy_death"] = fx_enemy_death


def fx_score_tick():
    """A bright two-step blip: one line of the level's score counted onto the total."""
    s = tone(0.05, note_hz(91), square, 0.25, 0.45, attack=0.002, release=0.03)
    add(s, tone(0.09, note_hz(96), triangle, vol=0.4, release=0.06), at=0.04)
    return lowpass(s, 0.55)


EFFECTS["score_tick"] = fx_score_tick


def fx_confetti():
    """A papery burst: the trophy's confetti popping."""
    noise = Noise(7, smooth=0.3)
    s = [noise() * envelope(i / RATE, 0.35, attack=0.004) * 0.55 for i in range(int(0.35 * RATE))]
    add(s, tone(0.06, slide(300, 1400, 0.05), triangle, vol=0.5, release=0.03))
    return lowpass(s, 0.7)


EFFECTS["confetti"] = fx_confetti


def fx_coins_x2():
    """A run of coin chimes up the scale: the attempt's coins doubled."""
    s = tone(0.01, note_hz(84), triangle, vol=0.0)
    for k, n in enumerate((84, 88, 91, 96)):
        add(s, tone(0.16, note_hz(n), square, 0.25, 0.35, attack=0.002, release=0.1), at=0.07 * k)
    return lowpass(s, 0.6)


EFFECTS["coins_x2"] = fx_coins_x2


def fx_mission_reward():
    """A bright fanfare of three rising chords: a mission's reward claimed."""
    s = []
    for k, chord in enumerate(((72, 76, 79), (76, 79, 84), (79, 84, 88))):
        for n in chord:
            add(s, tone(0.12 if k < 2 else 0.4, note_hz(n), square, 0.25, 0.22, attack=0.003, release=0.08), at=0.1 * k)
    add(s, tone(0.5, note_hz(96), triangle, vol=0.25, release=0.3), at=0.2)
    return lowpass(s, 0.6)


EFFECTS["mission_reward"] = fx_mission_reward


def fx_bow():
    """A plucked string and a short whoosh: an arrow leaves the bow."""
    s = tone(0.12, slide(420, 260, 0.1), triangle, vol=0.6, attack=0.001, release=0.08)
    noise = Noise(5, smooth=0.3)
    add(s, [noise() * envelope(i / RATE, 0.14, attack=0.01) * 0.35 for i in range(int(0.14 * RATE))], at=0.02)
    return lowpass(s, 0.55)


def fx_ammo():
    """Two low clicks and a lift: a bundle of arrows picked up."""
    s = arpeggio([64, 71], 0.06, 0.16, duty=0.5, vol=0.45)
    return lowpass(add(s, tone(0.04, note_hz(52), square, 0.5, 0.4, attack=0.001)), 0.5)


def fx_heart():
    s = arpeggio([72, 76, 79, 84, 88], 0.06, 0.3, triangle, vol=0.55)
    return lowpass(add(s, arpeggio([60, 64, 67], 0.1, 0.3, square, 0.25, 0.25)), 0.55)


def fx_freeze():
    """A glassy falling shimmer: every enemy freezes."""
    s = arpeggio([100, 96, 93, 88, 84], 0.05, 0.4, sine, vol=0.4)
    return lowpass(add(s, tone(0.5, lambda t: 1568 + 40 * math.sin(TAU * 17 * t), sine, vol=0.15)), 0.7)


def fx_coin_rain():
    s = []
    for i, n in enumerate([95, 91, 88, 86, 83, 79]):
        add(s, tone(0.08, note_hz(n), square, 0.5, 0.35, release=0.05), at=i * 0.05)
    return lowpass(s, 0.6)


def fx_heal():
    return lowpass(arpeggio([67, 72, 76], 0.07, 0.22, triangle, vol=0.6), 0.5)


EFFECTS.update({"bow": fx_bow, "ammo": fx_ammo, "heart": fx_heart, "freeze": fx_freeze, "coin_rain": fx_coin_rain,
                "heal": fx_heal})


def fx_daily_reward():
    """A bright fanfare of chimes over a soft low note: the day's reward collected."""
    s = arpeggio([79, 84, 88, 91, 96], 0.07, 0.45, triangle, vol=0.55)
    add(s, tone(0.4, note_hz(60), square, 0.25, 0.2, attack=0.01, release=0.2))
    return lowpass(s, 0.6)


EFFECTS["daily_reward"] = fx_daily_reward


def fx_buy():
    # a till: two bright chimes over a short low knock
    s = arpeggio([91, 96], 0.06, 0.3, duty=0.25, vol=0.45)
    return lowpass(add(s, tone(0.05, note_hz(48), triangle, vol=0.5)), 0.6)


EFFECTS["buy"] = fx_buy


def fx_bird_death():
    """A short falling chirp: the blue bird knocked out of the air."""
    s = tone(0.22, slide(2200, 700, 0.2), triangle, vol=0.55, release=0.08)
    add(s, tone(0.1, slide(1600, 900, 0.1), triangle, vol=0.3, release=0.05), at=0.06)
    return lowpass(s, 0.6)


def fx_ghost_death():
    """A hollow wail that thins away: the ghost gone for good."""
    s = tone(0.45, slide(520, 260, 0.45), triangle, vol=0.5, release=0.25)
    noise = Noise(9, smooth=0.9)
    add(s, [noise() * envelope(i / RATE, 0.3, attack=0.05) * 0.15 for i in range(int(0.3 * RATE))], at=0.05)
    return lowpass(s, 0.4)


EFFECTS["bird_death"] = fx_bird_death
EFFECTS["ghost_death"] = fx_ghost_death


def fx_boing():
    """A springy wobble rising in pitch: the trampoline throwing the hero up."""
    n = int(0.42 * RATE)
    s = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 180 + 420 * t + 60 * math.sin(2 * math.pi * 14 * t) * (1 - t / 0.42)
        phase += f / RATE
        s.append(sine(phase) * envelope(t, 0.42, attack=0.004, release=0.2) * 0.8)
    return lowpass(s, 0.3)


def fx_whoosh():
    """A rush of air that swells and fades: the boost arrow's lift."""
    noise = Noise(21, smooth=0.7)
    n = int(0.35 * RATE)
    s = [noise() * math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return add(lowpass(s, 0.5), tone(0.3, slide(300, 900, 0.3), triangle, vol=0.15, release=0.1))


EFFECTS["boing"] = fx_boing
EFFECTS["whoosh"] = fx_whoosh
def fx_sand_step():
    """A soft dry hiss of sand under a foot."""
    noise = Noise(21, smooth=0.6)
    length = 0.09
    return lowpass([noise() * envelope(i / RATE, length, attack=0.01) * 0.8 for i in range(int(length * RATE))], 0.5)


def fx_mud_step():
    """A wet squelch: a low gulp that bends down, with a sticky smack."""
    noise = Noise(22, smooth=0.95)
    length = 0.16
    s = tone(length, slide(170, 70, length), sine, vol=0.8, attack=0.01)
    add(s, [noise() * envelope(i / RATE, 0.08, attack=0.004) * 0.6 for i in range(int(0.08 * RATE))], at=0.05)
    return lowpass(s, 0.3)


def fx_ice_step():
    """A small bright tick of a boot on frost."""
    return add(tone(0.04, 2200, triangle, vol=0.5, release=0.03), tone(0.05, 3300, sine, vol=0.25, release=0.04))


def fx_platform_creak():
    """A looped slow creak of strained wood: two groans a second that start and end in silence."""
    length = 1.0
    s = [0.0] * int(length * RATE)
    for at, f in ((0.1, 96), (0.55, 82)):
        add(s, tone(0.3, slide(f, f * 1.25, 0.3), square, duty=0.15, vol=0.35, attack=0.08, release=0.15), at=at)
    return lowpass(s, 0.15)


EFFECTS["sand_step"] = fx_sand_step
EFFECTS["mud_step"] = fx_mud_step
EFFECTS["ice_step"] = fx_ice_step
EFFECTS["platform_creak"] = fx_platform_creak
# The ground's own steps repeat under everything, as the plain footstep does.
GROUND_STEPS = {"footstep", "sand_step", "mud_step", "ice_step"}

def fx_plant_spit():
    """A wet pop with a short rising squeak: the plant spitting a seed."""
    noise = Noise(11, smooth=0.5)
    s = [noise() * envelope(i / RATE, 0.05, attack=0.001) * 0.6 for i in range(int(0.05 * RATE))]
    add(s, tone(0.09, slide(260, 620, 0.08), square, 0.3, 0.5, release=0.05), at=0.01)
    return lowpass(s, 0.45)


def fx_bee_sting():
    """A quick buzz dropping away: the bee letting go of a stinger."""
    s = tone(0.14, slide(420, 300, 0.14), square, 0.2, 0.45, release=0.06, vibrato=0.04)
    add(s, tone(0.05, slide(1400, 900, 0.05), triangle, vol=0.3, release=0.03), at=0.02)
    return lowpass(s, 0.5)


def fx_trunk_bark():
    """A dry knock and a crack: the trunk firing a chip of bark."""
    noise = Noise(13, smooth=0.2)
    s = [noise() * envelope(i / RATE, 0.04, attack=0.001) * 0.7 for i in range(int(0.04 * RATE))]
    add(s, tone(0.07, slide(180, 90, 0.07), triangle, vol=0.6, release=0.04))
    return lowpass(s, 0.6)


EFFECTS.update({"plant_spit": fx_plant_spit, "bee_sting": fx_bee_sting, "trunk_bark": fx_trunk_bark})


def fx_box_break():
    """A woody crack and a rattle of splinters: a crate hit or broken."""
    noise = Noise(31, smooth=0.35)
    n = int(0.3 * RATE)
    s = [noise() * envelope(i / RATE, 0.3, attack=0.001) ** 2 for i in range(n)]
    add(s, tone(0.08, slide(420, 160, 0.08), triangle, vol=0.6, attack=0.001), at=0.0)
    add(s, tone(0.05, slide(300, 140, 0.05), triangle, vol=0.3, attack=0.001), at=0.09)
    return lowpass(s, 0.3)


def fx_crumble():
    """Bricks breaking apart and falling: a low crunch with pebbles after it."""
    noise = Noise(37, smooth=0.6)
    n = int(0.5 * RATE)
    s = [noise() * envelope(i / RATE, 0.5, attack=0.002) for i in range(n)]
    add(s, tone(0.12, slide(160, 60, 0.12), sine, vol=0.8, attack=0.001))
    pebbles = Noise(41, smooth=0.1)
    for k, at in enumerate((0.14, 0.22, 0.31, 0.38)):
        add(s, [pebbles() * envelope(i / RATE, 0.03, attack=0.001) * 0.4 for i in range(int(0.03 * RATE))], at=at)
    return lowpass(s, 0.4)


EFFECTS["box_break"] = fx_box_break
EFFECTS["crumble"] = fx_crumble

def fx_shield():
    """A rising hum that settles into a ring: the shield closes round the hero."""
    s = tone(0.35, slide(300, 600, 0.3), triangle, vol=0.5, release=0.15)
    return lowpass(add(s, arpeggio([79, 86], 0.08, 0.3, sine, vol=0.3), at=0.12), 0.55)


def fx_speed():
    """A quick upward zip: the hero runs faster."""
    s = tone(0.18, slide(400, 1600, 0.16), square, 0.25, 0.35, release=0.06)
    return lowpass(add(s, tone(0.12, slide(800, 2400, 0.1), triangle, vol=0.25, release=0.05), at=0.08), 0.6)


def fx_super():
    """A bold fanfare over a low rumble: enemies beware."""
    s = arpeggio([60, 67, 72, 79], 0.07, 0.3, square, 0.5, 0.4)
    noise = Noise(13, smooth=0.8)
    add(s, [noise() * envelope(i / RATE, 0.3, attack=0.02) * 0.3 for i in range(int(0.3 * RATE))])
    return lowpass(s, 0.5)


def fx_feather():
    """A soft falling flutter: the hero grows light."""
    s = []
    for i, n in enumerate([91, 88, 91, 86, 88, 84]):
        add(s, tone(0.09, note_hz(n), sine, vol=0.35, release=0.06), at=i * 0.07)
    return lowpass(s, 0.5)


def fx_magnet():
    """A wobbling electric buzz that pulls upward: pickups come flying."""
    s = tone(0.4, lambda t: 220 + 160 * t / 0.4 + 30 * math.sin(TAU * 14 * t), square, 0.5, 0.3, release=0.12)
    return lowpass(s, 0.35)


def fx_item_spent():
    """A bright pop and a little sparkle: an item spent from the bar."""
    s = tone(0.05, slide(700, 1200, 0.05), sine, vol=0.6, attack=0.002)
    return lowpass(add(s, arpeggio([88, 95], 0.05, 0.2, triangle, vol=0.4), at=0.04), 0.6)


EFFECTS.update({"shield": fx_shield, "speed": fx_speed, "super": fx_super, "feather": fx_feather,
                "magnet": fx_magnet, "item_spent": fx_item_spent})


def fx_rock_break():
    """A dull crack and rubble: a rock stomped or shot into pieces."""
    noise = Noise(21, smooth=0.75)
    s = [noise() * envelope(i / RATE, 0.16, attack=0.001) * 0.8 for i in range(int(0.16 * RATE))]
    add(s, tone(0.12, slide(220, 90, 0.1), square, duty=0.3, vol=0.35, release=0.06))
    return lowpass(s, 0.45)


def fx_duck_death():
    """Two falling quacks: the duck knocked off its hop."""
    s = tone(0.12, slide(700, 420, 0.1), square, duty=0.2, vol=0.4, release=0.05)
    add(s, tone(0.16, slide(560, 260, 0.14), square, duty=0.2, vol=0.4, release=0.08), at=0.14)
    return lowpass(s, 0.35)


def fx_chicken_death():
    """A squawk that breaks off: the chicken caught."""
    s = tone(0.2, slide(1300, 600, 0.18), square, duty=0.15, vol=0.4, release=0.07, vibrato=0.08)
    return lowpass(s, 0.4)


def fx_rino_thud():
    """A heavy thud: the rino slamming into a wall, or falling."""
    noise = Noise(23, smooth=0.9)
    s = [noise() * envelope(i / RATE, 0.2, attack=0.002) * 0.9 for i in range(int(0.2 * RATE))]
    add(s, tone(0.25, slide(120, 45, 0.22), sine, vol=0.9, release=0.1))
    return lowpass(s, 0.3)


EFFECTS.update({"rock_break": fx_rock_break, "duck_death": fx_duck_death, "chicken_death": fx_chicken_death,
                "rino_thud": fx_rino_thud})


def fx_pig_death():
    """A short grunting squeal: the pig stomped (its first stomp plays it too)."""
    s = tone(0.2, slide(420, 260, 0.18), square, vol=0.35, release=0.08)
    add(s, tone(0.14, slide(900, 500, 0.12), triangle, vol=0.4, release=0.06), at=0.05)
    return lowpass(s, 0.45)


def fx_radish_death():
    """A leafy pop: the radish squashed."""
    noise = Noise(11, smooth=0.5)
    s = [noise() * envelope(i / RATE, 0.06, attack=0.002) * 0.6 for i in range(int(0.06 * RATE))]
    add(s, tone(0.16, slide(1300, 420, 0.15), triangle, vol=0.55, release=0.07), at=0.02)
    return lowpass(s, 0.55)


def fx_shell_death():
    """A hard knock and a crack: the snail's shell broken."""
    noise = Noise(13, smooth=0.3)
    s = [noise() * envelope(i / RATE, 0.05, attack=0.001) * 0.8 for i in range(int(0.05 * RATE))]
    add(s, tone(0.12, slide(700, 300, 0.1), square, vol=0.3, release=0.05), at=0.01)
    return lowpass(s, 0.6)


EFFECTS["pig_death"] = fx_pig_death
EFFECTS["radish_death"] = fx_radish_death
EFFECTS["shell_death"] = fx_shell_death


# -------------------------------------------------------------------------------------------------- music

MAJOR = [0, 2, 4, 5, 7, 9, 11]
CHORDS = {"maj": [0, 4, 7], "min": [0, 3, 7]}


class Loop:
    """A buffer exactly one loop long; notes that ring past the end wrap to the start, so it loops seamlessly."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.spb = RATE * 60 // bpm  # samples per beat; bpm values are chosen so this is exact
        self.n = self.spb * beats_per_bar * bars
        self.buf = [0.0] * self.n

    def put(self, beat, samples, gain):
        start = int(round(beat * self.spb))
        for i, v in enumerate(samples):
            self.buf[(start + i) % self.n] += v * gain

    def beats(self, b):
        return b * self.spb / RATE


def kick():
    return tone(0.16, slide(150, 45, 0.12), sine, vol=1.0, attack=0.001)


def snare(seed):
    noise = Noise(seed, smooth=0.3)
    s = [noise() * envelope(i / RATE, 0.12, attack=0.001) for i in range(int(0.12 * RATE))]
    return add(s, tone(0.06, 190, triangle, vol=0.5, attack=0.001))


def hat(seed):
    noise = Noise(seed, smooth=0.0)
    last, out = 0.0, []
    for i in range(int(0.035 * RATE)):
        v = noise()
        out.append((v - last) * envelope(i / RATE, 0.035, attack=0.001))  # high-passed tick
        last = v
    return out


def song(bpm, key, progression, seed, lead_duty, swing_bass, drum_pattern, bars=8):
    """Four-chord chiptune: square lead, square arpeggio, triangle bass and a noise kit."""
    rng = random.Random(seed)
    loop = Loop(bpm, bars)
    beat = loop.beats(1)
    # Melody: a four-bar phrase played twice with a new cadence the second time.
    rhythms = [[1, 1], [0.5, 0.5, 1], [1.5, 0.5], [2], [0.5, 0.5, 0.5, 0.5]]
    scale = [key + o * 12 + d for o in (0, 1) for d in MAJOR] + [key + 24]  # lead sits around the 5th octave
    phrase = []
    idx = 5
    for bar in range(4):
        root, quality = progression[bar % len(progression)]
        chord = [(key + root + i) % 12 for i in CHORDS[quality]]
        t = 0.0
        while t < 4:
            pattern = rng.choice(rhythms)
            if t + sum(pattern) > 4:
                pattern = [4 - t]
            for j, d in enumerate(pattern):
                # Strong beats land on chord tones; the rest step through the scale.
                if j == 0:
                    cands = [k for k in range(len(scale)) if scale[k] % 12 in chord and abs(k - idx) <= 3]
                    idx = rng.choice(cands) if cands else idx
                else:
                    idx = max(2, min(len(scale) - 2, idx + rng.choice([-1, 1, 1, 2, -2])))
                phrase.append((bar * 4 + t, d, scale[idx]))
                t += d
    melody = phrase + [(b + 16, d, n) for b, d, n in phrase[:-2]]
    tail = phrase[-2:]
    resolve = [n for n in scale if n % 12 == key % 12][1]
    melody += [(tail[0][0] + 16, tail[0][1], tail[0][2]), (tail[1][0] + 16, tail[1][1], resolve)]
    for b, d, n in melody:
        loop.put(b, tone(d * beat * 0.9, note_hz(n), square, lead_duty, 1.0, release=0.04, vibrato=0.004), 0.22)
    for bar in range(bars):
        root, quality = progression[bar % len(progression)]
        notes = [key + root + i - 12 for i in CHORDS[quality]]
        # Arpeggio in sixteenths, quiet, under the lead.
        for s in range(16):
            n = notes[[0, 1, 2, 1][s % 4]] + (12 if s % 8 >= 4 else 0)
            loop.put(bar * 4 + s * 0.25, tone(beat * 0.22, note_hz(n), square, 0.125, 1.0, release=0.02), 0.06)
        # Bass: root and fifth, octave jumps.
        bass = key + root - 24
        steps = [(0, bass), (1, bass + 12), (2, bass + 7), (3, bass + 12)] if swing_bass else \
            [(0, bass), (1.5, bass), (2, bass + 7), (3, bass + 5), (3.5, bass + 7)]
        for k, (b, n) in enumerate(steps):
            d = (steps[k + 1][0] if k + 1 < len(steps) else 4) - b
            loop.put(bar * 4 + b, tone(d * beat * 0.85, note_hz(n), triangle, vol=1.0, release=0.03), 0.34)
        # Drums from an eight-step pattern per bar: K kick, S snare, h hat.
        for step, hit in enumerate(drum_pattern):
            at = bar * 4 + step * 0.5
            if "K" in hit:
                loop.put(at, kick(), 0.5)
            if "S" in hit:
                loop.put(at, snare(seed * 100 + bar * 8 + step), 0.22)
            if "h" in hit:
                loop.put(at, hat(seed * 1000 + bar * 8 + step), 0.12)
    return lowpass_loop(loop.buf, 0.55)


SONGS = {
    # bpm values keep samples-per-beat whole so the loop length is exact.
    "menu_1": dict(bpm=105, key=60, progression=[(0, "maj"), (9, "min"), (5, "maj"), (7, "maj")], seed=11,
                   lead_duty=0.5, swing_bass=True, drum_pattern=["Kh", "h", "Sh", "h", "Kh", "Kh", "Sh", "h"]),
    "menu_2": dict(bpm=98, key=65, progression=[(0, "maj"), (2, "min"), (5, "maj"), (7, "maj")], seed=23,
                   lead_duty=0.25, swing_bass=False, drum_pattern=["K", "h", "S", "h", "K", "h", "S", "h"]),
    "game_1": dict(bpm=140, key=67, progression=[(0, "maj"), (5, "maj"), (9, "min"), (7, "maj")], seed=37,
                   lead_duty=0.25, swing_bass=True, drum_pattern=["Kh", "h", "Sh", "Kh", "Kh", "h", "Sh", "h"]),
    "game_2": dict(bpm=126, key=62, progression=[(9, "min"), (5, "maj"), (0, "maj"), (7, "maj")], seed=53,
                   lead_duty=0.5, swing_bass=False, drum_pattern=["Kh", "h", "Sh", "h", "Kh", "K", "Sh", "hS"]),
}


# ------------------------------------------------------------------------------------------------ lootboxes

def lootbox_ambience():
    """A slow shimmering pad with stray twinkles, one seamless loop: the lootbox view's ambience."""
    rng = random.Random(71)
    loop = Loop(63, 4)  # 21000 samples a beat: sixteen beats, about 15 s
    for bar, chord in enumerate(([60, 64, 67, 71], [57, 60, 64, 69], [53, 57, 60, 64], [55, 59, 62, 67])):
        for n in chord:
            loop.put(bar * 4, tone(loop.beats(4.6), note_hz(n), sine, vol=1.0, attack=0.8, release=1.2), 0.12)
    for k in range(28):
        n = rng.choice([79, 83, 84, 86, 88, 91])
        loop.put(k * 0.57 + rng.uniform(0, 0.2), tone(0.5, note_hz(n), triangle, vol=1.0, release=0.4), 0.07)
    return lowpass_loop(loop.buf, 0.5)


def fx_lootbox_reveal_pop():
    """A round pop and a bell: an item shows in its slot."""
    s = tone(0.08, slide(300, 900, 0.07), sine, vol=0.7, attack=0.001, release=0.05)
    return lowpass(add(s, arpeggio([84, 91], 0.06, 0.4, triangle, vol=0.5), at=0.05), 0.6)


def fx_lootbox_reveal_sparkle():
    """A quick run of glassy notes up and back: an item sparkles into its slot."""
    s = arpeggio([88, 91, 95, 100, 95], 0.04, 0.3, sine, vol=0.45)
    return lowpass(add(s, tone(0.4, 3136, sine, vol=0.08), at=0.08), 0.55)


def fx_lootbox_reveal_fanfare():
    """Two bright blasts a fourth apart: a find worth a cheer."""
    s = tone(0.1, note_hz(79), square, 0.25, 0.45, release=0.04)
    s = add(s, tone(0.32, note_hz(84), square, 0.25, 0.45, release=0.18, vibrato=0.006), at=0.11)
    return lowpass(add(s, tone(0.42, note_hz(72), triangle, vol=0.4, release=0.2), at=0.11), 0.6)


EFFECTS.update({"lootbox_reveal_pop": fx_lootbox_reveal_pop, "lootbox_reveal_sparkle": fx_lootbox_reveal_sparkle,
                "lootbox_reveal_fanfare": fx_lootbox_reveal_fanfare})
# A loop under the view, kept with the music but quiet: it plays over the menu song.
LOOPS = {"lootbox_ambience": (lootbox_ambience, 0.25)}


def main():
    for name, make in EFFECTS.items():
        loudness = FOOTSTEP_LOUDNESS if name in GROUND_STEPS else EFFECT_LOUDNESS
        write_wav(os.path.join(SOUNDS, name + ".wav"), levelled(make(), loudness))
    for name, params in SONGS.items():
        write_wav(os.path.join(MUSIC, name + ".wav"), song(**params), peak=0.8)
    for name, (make, peak) in LOOPS.items():
        write_wav(os.path.join(MUSIC, name + ".wav"), make(), peak=peak)


if __name__ == "__main__":
    main()
