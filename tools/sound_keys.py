"""Keys of a word from its pronunciations, in a short ASCII respelling.

The pronunciations are those of the CMU Pronouncing Dictionary (phonemes as "K", "AY1",
"T"). Of a one-syllable pronunciation, the assonance is the vowel sound, the rime the vowel
and all that follows it, the suffix the final consonant sounds; data/README.md has the
respelling table with an example word for every sound. Stress marks are dropped: a word of
one syllable has one vowel, and its stress does not change how it rhymes. The rhyme keys
of words of any length are tools/rhyme_tables.py's.
"""

import json
import os
import re
import sys

# Vowels, each one or two letters. The two open back vowels of cot and caught are one
# sound: the dictionary's choice between them is not consistent (dog and fog, cause and
# clause differ there), and most North American speakers say them alike.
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
    "AO": "o",  # law, as hot
    "AH": "u",  # cup
    "UH": "uu",  # book
    "ER": "er",  # her
}

# A vowel before r is r-coloured: the vowels that sound alike there are one sound, written
# with the r, and the r belongs to the vowel (car and star have the rime "ar", care and hair
# "air", here and beer "eer"). Here the open back vowels stay apart: car is not for.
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
    "AY": "ier",  # fire, in one syllable
    "AW": "owr",  # hour, in one syllable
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


def respelt(phonemes):
    """The sounds of a run of phonemes that begins with a vowel, respelt; None for a
    phoneme unknown here."""
    sounds, i = [], 0
    while i < len(phonemes):
        p = phonemes[i]
        if is_vowel(p):
            v = p[:-1]
            if i + 1 < len(phonemes) and phonemes[i + 1] == "R" and v in R_VOWELS:
                sounds.append(R_VOWELS[v])
                i += 2
                continue
            if v not in VOWELS:
                return None
            sounds.append(VOWELS[v])
        elif p in CONSONANTS:
            sounds.append(CONSONANTS[p])
        else:
            return None
        i += 1
    return sounds


def rime_sounds(phonemes):
    """The sounds from the vowel on, respelt, of a pronunciation of exactly one vowel; None
    when it has another number of vowels or a phoneme unknown here."""
    vowels = [i for i, p in enumerate(phonemes) if is_vowel(p)]
    if len(vowels) != 1:
        return None
    return respelt(phonemes[vowels[0]:])


def keys_of(sounds):
    """(assonance, rime, suffix) of the sounds of a rime. The suffix is the final consonant
    sounds, as many whole sounds as fit its 3 columns ("strength", e ng k th, has the suffix
    "kth"); the zero suffix ("") when the word ends in its vowel."""
    suffix = ""
    for s in reversed(sounds[1:]):
        if len(s) + len(suffix) > SUFFIX_WIDTH:
            break
        suffix = s + suffix
    return sounds[0], "".join(sounds), suffix


def sound_keys(phonemes):
    """(assonance, rime, suffix) of a pronunciation of exactly one vowel, or None."""
    sounds = rime_sounds(phonemes)
    return None if sounds is None else keys_of(sounds)


def decode(rime):
    """The sounds of a rime, read back by longest match; keys_of() output must read back to
    the sounds it came from, or two pronunciations could share a key by accident."""
    vowels = sorted(set(VOWELS.values()) | set(R_VOWELS.values()), key=len, reverse=True)
    consonants = sorted(set(CONSONANTS.values()), key=len, reverse=True)
    vowel = next(v for v in vowels if rime.startswith(v))
    sounds, rest = [vowel], rime[len(vowel):]
    while rest:
        c = next((c for c in consonants if rest.startswith(c)), None)
        if c is None:
            return None
        sounds.append(c)
        rest = rest[len(c):]
    return sounds


ENTRY = re.compile(r'^\s*("(?:[^"\\]|\\.)*")\s*:\s*("(?:[^"\\]|\\.)*"),?\s*$')
VARIANT = re.compile(r"^(.*)\((\d+)\)$")


def read_dictionary(path):
    """Word (lower case) -> its pronunciations in the dictionary's order, each a list of
    phonemes. path is the npm package cmu-pronouncing-dictionary (its folder or its
    index.js), whose module holds the dictionary as one object literal, a line an entry:
    "word": "PHONEMES", a second pronunciation as "word(2)"; a "#" starts a comment."""
    if os.path.isdir(path):
        path = os.path.join(path, "index.js")
    found = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = ENTRY.match(line)
            if not m:
                continue
            head, value = json.loads(m.group(1)), json.loads(m.group(2))
            phonemes = value.split("#")[0].split()
            if not phonemes:
                continue
            v = VARIANT.match(head)
            word = (v.group(1) if v else head).lower()
            found.setdefault(word, []).append(phonemes)
    if not found:
        sys.exit(f"make-sample: {path}: no entries of the form \"word\": \"PHONEMES\"")
    return found


def package_version(path):
    folder = path if os.path.isdir(path) else os.path.dirname(path)
    with open(os.path.join(folder, "package.json"), encoding="utf-8") as f:
        return json.load(f).get("version", "?")


def stressed(phonemes):
    return any(is_vowel(p) and p[-1] != "0" for p in phonemes)


def word_sounds(pronunciations):
    """The distinct sounds (lists of respelt sounds from the vowel on) of a word's
    one-syllable pronunciations, in the dictionary's order. Weak forms, whose vowel is
    unstressed (the "u" of a, the, and), count only where the word has no stressed form of
    one syllable."""
    one = [p for p in pronunciations if rime_sounds(p) is not None]
    if any(stressed(p) for p in one):
        one = [p for p in one if stressed(p)]
    sounds = []
    for p in one:
        s = rime_sounds(p)
        if s not in sounds:
            sounds.append(s)
    return sounds


WIDTHS = (12, 4, 6, 3)  # word, assonance, rime, suffix: the data file's four columns
WORD = re.compile(r"^[a-z]+$")
TABLE_WORD = re.compile(r"^[a-z][a-z']*$")


def keyed(word, sounds):
    """The keys of a word's sound, or the reason it has none here."""
    keys = keys_of(sounds)
    if decode(keys[1]) != sounds:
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


def write_sound_files(words, dictionary, data_path, table_path, max_words):
    """Writes the sound database of the given words (a line for each distinct sound of a
    word) and the pronunciation table of every one-syllable word of the dictionary (each word
    by its first sound); returns lines of figures for the log."""
    rows, long_rimes, two_sounds = [], [], 0
    for word in sorted(words):
        kept = 0
        for sounds in word_sounds(dictionary[word]):
            keys, why = keyed(word, sounds)
            if keys is None:
                # A sound whose rime would read back as another (dengue, e n g, as the ng
                # of length) is left out, as one too long for its field.
                if why == "rime longer than 6" or why.endswith("reads back otherwise"):
                    continue
                sys.exit(f"make-sample: {word}: {why}")
            rows.append((keys[0], word, keys[1], keys[2]))
            kept += 1
        if kept == 0:
            long_rimes.append(word)
        two_sounds += kept > 1
    rows.sort()  # grouped by assonance, alphabetical within a group
    if len(rows) > max_words:
        sys.exit(f"make-sample: {len(rows)} sound lines, more than {max_words}")
    text = "".join("".join(f.ljust(w) for f, w in zip((w, a, r, s), WIDTHS)) + "\r\n"
                   for a, w, r, s in rows)
    write_atomically(data_path, text)

    # The table: one line a rime, "rime assonance suffix word word ...", the zero suffix
    # written "-", sorted by rime, the words alphabetical. tindral-index keys a word of a
    # list once, so a word stands here by its first sound only.
    by_rime = {}
    for word, pronunciations in dictionary.items():
        if not WORD.match(word):
            continue
        for sounds in word_sounds(pronunciations):
            keys, _ = keyed(word, sounds)
            if keys is not None:
                by_rime.setdefault(keys, []).append(word)
                break
    table = "".join(f"{r} {a} {s or '-'} {' '.join(sorted(ws))}\n"
                    for (a, r, s), ws in sorted(by_rime.items(), key=lambda kv: kv[0][1]))
    write_atomically(table_path, table)

    counts = (len({r[0] for r in rows}), len({r[2] for r in rows}), len({r[3] for r in rows}))
    return (f"{os.path.normpath(data_path)}: {len(rows)} lines of {len(set(r[1] for r in rows))} "
            f"words ({two_sounds} with more than one sound), {counts[0]} assonance, "
            f"{counts[1]} rime, {counts[2]} suffix keys, "
            f"{sum(1 for r in rows if not r[3])} lines of the zero suffix; left out, rime "
            f"longer than 6: {len(long_rimes)} ({' '.join(long_rimes)})\n"
            f"{os.path.normpath(table_path)}: {sum(len(ws) for ws in by_rime.values())} "
            f"words, {len(by_rime)} rimes")
