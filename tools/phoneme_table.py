#!/usr/bin/env python3
"""Writes data/PHONEMES.TXT, the number of phonemes and of syllables of the words that the
programs measure: every word of the pronunciation table (PRONOUNCE.TXT), of the two
bundled databases and of the word counts (FREQUENCY.TXT) that the pronouncing dictionary
holds.

A word of one syllable is measured by the pronunciation that keys it in the sound
database (the first one-syllable pronunciation that counts there, so fire by F AY1 R),
any other word by the dictionary's first pronunciation. The output is sorted by the bytes
of the word, so the same sources give the same file byte for byte.
"""

import argparse
import os
import re

import frequency_table
import sound_keys

WORD = re.compile(r"^[a-z']+$")


def measured_pronunciation(pronunciations):
    """The pronunciation that a word is measured by."""
    one = [p for p in pronunciations if sound_keys.rime_sounds(p) is not None]
    if any(sound_keys.stressed(p) for p in one):
        one = [p for p in one if sound_keys.stressed(p)]
    return one[0] if one else pronunciations[0]


def write_table(dictionary, words, output):
    rows = []
    for w in sorted(words):
        if w not in dictionary or not WORD.match(w):
            continue
        p = measured_pronunciation(dictionary[w])
        rows.append(f"{w} {len(p)} {sum(1 for x in p if sound_keys.is_vowel(x))}\n")
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.write("".join(rows))
    os.replace(tmp, output)
    return f"{os.path.normpath(output)}: {len(rows)} words, {os.path.getsize(output)} bytes"


def table_words(pronounce, databases, counts):
    """The words of the pronunciation table, the databases and the word counts."""
    words = frequency_table.table_words_of(pronounce, databases)
    with open(counts, encoding="ascii") as f:
        words.update(line.split(" ", 1)[0] for line in f)
    return words


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = os.path.join(here, "..", "data")
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cmudict", required=True,
                    help="the folder of the npm package cmu-pronouncing-dictionary")
    ap.add_argument("--data", default=data, help="the folder of the tables (default: data)")
    ap.add_argument("--output", default=os.path.join(data, "PHONEMES.TXT"),
                    help="the table to write (default: data/PHONEMES.TXT)")
    args = ap.parse_args()
    _, pronounce, databases = frequency_table.data_paths(args.data)
    words = table_words(pronounce, databases, os.path.join(args.data, "FREQUENCY.TXT"))
    print(write_table(sound_keys.read_dictionary(args.cmudict), words, args.output))


if __name__ == "__main__":
    main()
