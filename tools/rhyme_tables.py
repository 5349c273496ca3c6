"""The rhyme tables of every word of the pronouncing dictionary, of any length.

A word's rhyme key is the respelling (data/README.md) of what it says from its last
vowel of primary stress to its end, stress marks aside, with the sound database's mergers
and two more: AY ER is AY R (fire, desire, tired) and AW ER is AW R (hour, power, flower).
Two words rhyme when they share a key. A secondary key starts at the last vowel of
secondary stress after the primary one (sunshine, weekend, bathroom, football).

RIMES.TXT, in byte order of the words: "WORD KEY... [+KEY...]", the primary keys of its
readings in the dictionary's order, then its secondary keys each marked "+"; "WORD *" for a
word without a vowel (hmm).

RHYMES.TXT, in byte order of the keys: "KEY TIER WORD SYLLABLES COUNT SCOPE ONSET", one
line for each word and key: TIER p for a primary key, s for a secondary one; SYLLABLES the
dictionary's vowels of its shortest reading of that key; COUNT the word's count in the
frequency norm (0 where it lacks the word); SCOPE 1 for a word of the word lists (the
words a spelling dictionary holds), 0 for the rest of the dictionary; ONSET the respelt
sounds before the key ("-" for none), so that two lines of the same key and onset are said
alike.
"""

import os

import sound_keys

TABLE_WORD = sound_keys.TABLE_WORD
UNITS = sorted(set(sound_keys.VOWELS.values()) | set(sound_keys.R_VOWELS.values()) |
               set(sound_keys.CONSONANTS.values()), key=len, reverse=True)
VOWEL_UNITS = set(sound_keys.VOWELS.values()) | set(sound_keys.R_VOWELS.values())


def units_of(phonemes):
    """The sounds of a pronunciation, each (respelt, stress): stress "0", "1" or "2" for a
    vowel, "" for a consonant. A vowel before R takes the R (car, very); AY and AW before
    an unstressed ER are one sound with it (fire, hour; not diurnal's AY0 ER1). None for a phoneme unknown here."""
    units, i = [], 0
    while i < len(phonemes):
        p = phonemes[i]
        if sound_keys.is_vowel(p):
            v, stress = p[:-1], p[-1]
            nxt = phonemes[i + 1] if i + 1 < len(phonemes) else ""
            if nxt == "R" and v in sound_keys.R_VOWELS:
                units.append((sound_keys.R_VOWELS[v], stress))
                i += 2
                continue
            if v in ("AY", "AW") and nxt == "ER0":
                units.append((sound_keys.R_VOWELS[v], stress))
                i += 2
                continue
            if v not in sound_keys.VOWELS:
                return None
            units.append((sound_keys.VOWELS[v], stress))
        elif p in sound_keys.CONSONANTS:
            units.append((sound_keys.CONSONANTS[p], ""))
        else:
            return None
        i += 1
    return units


def read_back(key):
    """The sounds of a key by longest match, or None where it does not read."""
    sounds = []
    while key:
        u = next((u for u in UNITS if key.startswith(u)), None)
        if u is None:
            return None
        sounds.append(u)
        key = key[len(u):]
    return sounds


def spelt(sounds):
    """The respelling of a run of sounds: their letters one after the other, or, where that
    would read back as other sounds (o h as oh, n g as ng), parted by "-"."""
    joined = "".join(sounds)
    return joined if read_back(joined) == list(sounds) else "-".join(sounds)


def starts(units):
    """Where the primary key starts (the last vowel of primary stress, else of secondary,
    else the first vowel), and where the secondary key starts (None when no vowel of
    secondary stress follows the primary one)."""
    vowels = [i for i, u in enumerate(units) if u[1]]
    if not vowels:
        return None, None
    primary = next((m for m in ([i for i in vowels if units[i][1] == s] for s in "12") if m),
                   [vowels[0]])[-1]
    later = [i for i in vowels if i > primary and units[i][1] == "2"]
    return primary, (later[-1] if later else None)


class reading:
    """One pronunciation of a word: its keys, onset, and counts of syllables."""

    def __init__(self, phonemes):
        self.phonemes = phonemes
        self.units = units_of(phonemes)
        self.syllables = sum(1 for p in phonemes if sound_keys.is_vowel(p))
        self.key = self.secondary = self.onset = None
        if self.units is None:
            return
        self.heard = sum(1 for u in self.units if u[1])  # syllables after the mergers
        self.stressed = any(u[1] in ("1", "2") for u in self.units)
        p, s = starts(self.units)
        if p is None:
            self.units = None
            return
        self.key = spelt([u[0] for u in self.units[p:]])
        self.onset = spelt([u[0] for u in self.units[:p]]) or "-"
        if s is not None:
            self.secondary = spelt([u[0] for u in self.units[s:]])


VOWEL_LETTERS = "aeiou"
# Words whose spelling joins in one vowel group two vowels that the dictionary says apart
# (ski-er, co-ed), or whose -es is a syllable after all (test-es): keyed by the reading of
# that many syllables.
SPLIT_GROUPS = {"skier": 2, "skiers": 2, "coed": 2, "coeds": 2, "testes": 2}


def spelt_syllables(word):
    """How many syllables the spelling has: its runs of vowel letters (y counts after the
    first letter, the u of qu does not), less a final e, es or ed after a consonant that
    follows an earlier run (make, makes, learned), but not the ed after t or d (wanted) nor
    the es after a hissing sound (boxes, wishes, judges); and one more for an i before a, o
    or u after a consonant other than c, s, t, x, g (trial, lion), for ue before l or t
    (cruel, duet), and for a final ing after a vowel letter (trying, being)."""
    if word in SPLIT_GROUPS:
        return SPLIT_GROUPS[word]
    w = word.replace("'", "")
    vowel = [c in VOWEL_LETTERS or (c == "y" and i > 0) for i, c in enumerate(w)]
    for i in range(1, len(w)):
        if w[i] == "u" and w[i - 1] == "q":
            vowel[i] = False
    runs = [i for i in range(len(w)) if vowel[i] and (i == 0 or not vowel[i - 1])]
    n = len(runs)
    if n > 1:
        last = runs[-1]
        tail = w[last:]
        before = w[:last]
        if tail == "e" and not vowel[last - 1]:
            n -= 1
        elif tail == "ed" and not vowel[last - 1] and not before.endswith(("t", "d")):
            n -= 1
        elif tail == "es" and not vowel[last - 1] and not before.endswith(
                ("s", "z", "x", "ch", "sh", "ge", "ce", "se", "ze")):
            n -= 1
    # Two vowel letters said apart: the i of trial, lion, and before the ing of trying and
    # being, the ue of cruel and duet; not the i of -tion, -cial, -gion.
    for i in range(1, len(w) - 1):
        if w[i] == "i" and w[i + 1] in "aou" and w[i - 1] not in "cstxg" and vowel[i - 1] is False:
            n += 1
        if w[i] == "u" and w[i + 1] == "e" and i + 2 < len(w) and w[i + 2] in "lt":
            n += 1
    if w.endswith("ing") and len(w) > 3 and vowel[len(w) - 4]:
        n += 1
    return max(n, 1)


def readings(pronunciations, word=""):
    """The readings that key a word. Weak forms (no stressed vowel) count only where the
    word has no stressed one. Of the rest, those of as many syllables (after the mergers)
    as the spelling has, else of the nearest number, and any other of the same key: skier is
    S K IY1 ER0, not S K AY1 R; turret, current and segue two syllables; cod, us and am one,
    not their letters spelt out; fire (F AY1 ER0 and F AY1 R) and toward keep both."""
    rs = [r for r in (reading(p) for p in pronunciations) if r.key is not None]
    if any(r.stressed for r in rs):
        rs = [r for r in rs if r.stressed]
    if not rs:
        return []
    n = spelt_syllables(word) if word else max(r.heard for r in rs)
    best = min(abs(r.heard - n) for r in rs)
    keys = {r.key for r in rs if abs(r.heard - n) == best}
    return [r for r in rs if r.key in keys]


def word_lines(word, pronunciations):
    """(primary keys, secondary keys, {(key, tier): (syllables, onset)}) of a word."""
    primary, secondary, lines = [], [], {}
    for r in readings(pronunciations, word):
        for key, tier, into in ((r.key, "p", primary), (r.secondary, "s", secondary)):
            if key is None:
                continue
            if key not in into:
                into.append(key)
            old = lines.get((key, tier))
            if old is None or r.syllables < old[0]:
                lines[(key, tier)] = (r.syllables, r.onset if tier == "p" else "-")
    return primary, secondary, lines


def write_atomically(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="") as f:
        f.write(text)
    os.replace(tmp, path)


def read_counts(path):
    """The counts of the frequency table written beside: "WORD COUNT" a line."""
    counts = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            word, count = line.split()
            counts[word] = int(count)
    return counts


def write_rimes(dictionary, listed, rimes_path):
    """Writes RIMES.TXT for every word of the dictionary; listed is the set of the word
    lists' words. Returns the lines of RHYMES.TXT without their counts."""
    index, rows = [], []
    for word in sorted(dictionary):
        if not TABLE_WORD.match(word):
            continue
        primary, secondary, lines = word_lines(word, dictionary[word])
        if not primary:
            index.append(f"{word} *\n")  # no vowel to rhyme from (hmm, shh)
            continue
        index.append(f"{word} {' '.join(primary + ['+' + k for k in secondary])}\n")
        scope = "1" if word in listed else "0"
        for (key, tier), (syllables, onset) in lines.items():
            rows.append((key, tier, word, syllables, scope, onset))
    write_atomically(rimes_path, "".join(index))
    return rows


def write_rhymes(rows, counts, rimes_path, rhymes_path):
    """Writes RHYMES.TXT from the rows of write_rimes and the norm's counts of the words.
    Returns a line of figures for the log."""
    rows = sorted(rows, key=lambda r: (r[0].encode(), r[1], r[2].encode()))
    write_atomically(rhymes_path, "".join(
        f"{k} {t} {w} {n} {counts.get(w, 0)} {s} {o}\n" for k, t, w, n, s, o in rows))
    with open(rimes_path, encoding="ascii") as f:
        words = sum(1 for _ in f)
    return (f"{os.path.normpath(rimes_path)}: {words} words, "
            f"{os.path.getsize(rimes_path)} bytes; {os.path.normpath(rhymes_path)}: "
            f"{len(rows)} lines, {sum(1 for r in rows if r[4] == '1' and r[1] == 'p')} "
            f"of listed words, {len({r[0] for r in rows})} keys, "
            f"{os.path.getsize(rhymes_path)} bytes")
