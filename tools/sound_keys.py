"""Keys of a one-syllable word from its pronunciation, in a short ASCII respelling.

The pronunciation is the word's first one in the CMU Pronouncing Dictionary (phonemes as
"K", "AY1", "T"). The assonance is the vowel sound, the rime the vowel and all that follows
it, the suffix the final consonant sounds; data/README.md has the respelling table with an
example word for every sound. Stress marks are dropped: a word of one syllable has one
vowel, and its stress does not change how it rhymes.
"""

import os
import re
import sys

# Vowels, each one or two letters.
VOWELS = {
    "EY": "ay",  # rain
    "IY": "ee",  # green
    "AY": "ie",  # kite
    "OW": "oh",  # boat
    "UW": "oo",  # moon
    "AW": "ow",  # cow
    "OY": "oy",  # boy
    "AE": "a",  # cat
    "EH": "e",  # bed
    "IH": "i",  # sit
    "AA": "o",  # hot
    "AO": "aw",  # law
    "AH": "u",  # cup
    "UH": "uu",  # book
    "ER": "er",  # her
}

# A vowel before r is r-coloured: the vowels that sound alike there are one sound, written
# with the r, and the r belongs to the vowel (car and star have the rime "ar", care and hair
# "air", here and beer "eer").
R_VOWELS = {
    "AA": "ar",  # car
    "AE": "air",  # (rare before r: said as in care)
    "EH": "air",  # care
    "EY": "air",  # their
    "IH": "eer",  # beer
    "IY": "eer",  # here
    "AO": "or",  # for
    "OW": "or",  # four, as for
    "UH": "oor",  # sure
    "UW": "oor",  # poor
    "AH": "er",  # (rare before r: said as in her)
    "ER": "er",  # her (no r follows ER)
    "AY": "ier",  # (rare in one syllable; fire is two)
    "AW": "owr",  # (rare in one syllable; hour is two)
    "OY": "oyr",  # (rare)
}

CONSONANTS = {
    "B": "b", "CH": "ch", "D": "d", "DH": "dh", "F": "f", "G": "g", "HH": "h", "JH": "j",
    "K": "k", "L": "l", "M": "m", "N": "n", "NG": "ng", "P": "p", "R": "r", "S": "s",
    "SH": "sh", "T": "t", "TH": "th", "V": "v", "W": "w", "Y": "y", "Z": "z", "ZH": "zh",
}

SUFFIX_WIDTH = 3


def is_vowel(phoneme):
    return phoneme[-1] in "012"


def rime_sounds(phonemes):
    """The sounds from the vowel on, respelt, of a pronunciation of exactly one vowel; None
    when it has another number of vowels or a phoneme unknown here."""
    vowels = [i for i, p in enumerate(phonemes) if is_vowel(p)]
    if len(vowels) != 1:
        return None
    at = vowels[0]
    vowel = phonemes[at][:-1]
    coda = list(phonemes[at + 1:])
    if coda and coda[0] == "R" and vowel in R_VOWELS:
        sounds = [R_VOWELS[vowel]]
        coda = coda[1:]
    elif vowel in VOWELS:
        sounds = [VOWELS[vowel]]
    else:
        return None
    if any(c not in CONSONANTS for c in coda):
        return None
    return sounds + [CONSONANTS[c] for c in coda]


def sound_keys(phonemes):
    """(assonance, rime, suffix) of a pronunciation of exactly one vowel, or None. The
    suffix is the final consonant sounds, as many whole sounds as fit its 3 columns
    ("strength", e ng k th, has the suffix "kth"); the zero suffix ("") when the word ends
    in its vowel."""
    sounds = rime_sounds(phonemes)
    if sounds is None:
        return None
    suffix = ""
    for s in reversed(sounds[1:]):
        if len(s) + len(suffix) > SUFFIX_WIDTH:
            break
        suffix = s + suffix
    return sounds[0], "".join(sounds), suffix


def decode(rime):
    """The sounds of a rime, read back by longest match; sound_keys() output must read
    back to the sounds it came from, or two pronunciations could share a key by accident."""
    vowels = sorted(set(VOWELS.values()) | set(R_VOWELS.values()), key=len, reverse=True)
    consonants = sorted(set(CONSONANTS.values()), key=len, reverse=True)
    vowel = next(v for v in vowels if rime.startswith(v))
    sounds, rest = [vowel], rime[len(vowel):]
    while rest:
        c = next(c for c in consonants if rest.startswith(c))
        sounds.append(c)
        rest = rest[len(c):]
    return sounds


def first_pronunciations(path):
    """Word (lower case) -> the phonemes of its first pronunciation."""
    found = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2 or parts[0].endswith(")"):
                continue
            found.setdefault(parts[0].lower(), parts[1:])
    return found


WIDTHS = (12, 4, 6, 3)  # word, assonance, rime, suffix: the data file's four columns
WORD = re.compile(r"^[a-z]+$")


def keyed(word, phonemes):
    """The keys of a word, or the reason it has none here."""
    keys = sound_keys(phonemes)
    if keys is None:
        return None, "not one syllable"
    if decode(keys[1]) != rime_sounds(phonemes):
        return None, f"the rime {keys[1]} reads back otherwise"
    if len(word) > WIDTHS[0]:
        return None, "longer than 12"
    if len(keys[1]) > WIDTHS[2]:
        return None, "rime longer than 6"
    return keys, ""


def write_atomically(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="") as f:
        f.write(text)
    os.replace(tmp, path)


def write_sound_files(words, pronunciations, data_path, table_path, max_words):
    """Writes the sound database of the given words and the pronunciation table of every
    one-syllable word of the dictionary; returns a line of figures for the log."""
    rows, long_rimes = [], []
    for word in sorted(words):
        keys, why = keyed(word, pronunciations[word])
        if keys is None:
            if why == "rime longer than 6":
                long_rimes.append(word)
                continue
            sys.exit(f"make-sample: {word}: {why}")
        rows.append((keys[0], word, keys[1], keys[2]))
    rows.sort()  # grouped by assonance, alphabetical within a group
    if len(rows) > max_words:
        sys.exit(f"make-sample: {len(rows)} sound words, more than {max_words}")
    text = "".join("".join(f.ljust(w) for f, w in zip((w, a, r, s), WIDTHS)) + "\r\n"
                   for a, w, r, s in rows)
    write_atomically(data_path, text)

    # The table: one line a rime, "rime assonance suffix word word ...", the zero suffix
    # written "-", sorted by rime, the words alphabetical.
    by_rime = {}
    for word, phonemes in pronunciations.items():
        if not WORD.match(word):
            continue
        keys, _ = keyed(word, phonemes)
        if keys is not None:
            by_rime.setdefault(keys, []).append(word)
    table = "".join(f"{r} {a} {s or '-'} {' '.join(sorted(ws))}\n"
                    for (a, r, s), ws in sorted(by_rime.items(), key=lambda kv: kv[0][1]))
    write_atomically(table_path, table)
    counts = (len({r[0] for r in rows}), len({r[2] for r in rows}), len({r[3] for r in rows}))
    return (f"{os.path.normpath(data_path)}: {len(rows)} words, {counts[0]} assonance, "
            f"{counts[1]} rime, {counts[2]} suffix keys; left out, rime longer than 6: "
            f"{len(long_rimes)} ({' '.join(long_rimes)}); {os.path.normpath(table_path)}: "
            f"{sum(len(ws) for ws in by_rime.values())} words, {len(by_rime)} rimes")
