#!/usr/bin/env python3
"""The rhymes of tindral-query --word against the pronouncing dictionary itself.

For the 1,500 most common words of 1 to 4 syllables (by FREQUENCY.TXT) among the words
that the rhyme list counts as listed, the rhymes that the built tindral-query gives (every
length, the perfect ones: homophones and syllable groups) are compared with the words that
the dictionary says rhyme with them, worked out here from its phonemes alone: two words
rhyme when some reading of each says the same from its last primary stress to its end,
stress marks aside, with the sound database's mergers (AA and AO one vowel except before
R; before R, IH and IY one, UH and UW one, EH, EY and AE one, AO and OW one, AH and ER one;
AY ER as AY R, AW ER as AW R). Both sides are taken over the same words: the listed words
and those of the sound database. Prints precision and recall over all pairs, and the
misses and false rhymes classified, twice: against every reading of the dictionary, and
with a weak form (no stressed vowel: the as DH IY0) counted only where the word has no
stressed reading, as the sound database counts them.

    bench/rhymes_against_dictionary.py [BUILD]    (default build; fetches the dictionary
                                                   with npm pack into a temporary folder)
"""

import collections
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
SAMPLE = 1500
ENTRY = re.compile(r'^\s*"((?:[^"\\]|\\.)*)"\s*:\s*"((?:[^"\\]|\\.)*)",?\s*$')

R_MERGE = {"IH": "IY", "UH": "UW", "EY": "EH", "AE": "EH", "OW": "AO", "AH": "ER"}


def dictionary(folder):
    words = collections.defaultdict(list)
    with open(os.path.join(folder, "index.js"), encoding="utf-8") as f:
        for line in f:
            m = ENTRY.match(line)
            if not m:
                continue
            head = json.loads(f'"{m.group(1)}"')
            word = re.sub(r"\(\d+\)$", "", head).lower()
            words[word].append(json.loads(f'"{m.group(2)}"').split("#")[0].split())
    return words


def tail(phonemes):
    """The merged sounds from the last primary stress on, or None."""
    vowels = [i for i, p in enumerate(phonemes) if p[-1] in "012"]
    primary = [i for i in vowels if phonemes[i][-1] == "1"] or \
        [i for i in vowels if phonemes[i][-1] == "2"] or vowels[:1]
    if not primary:
        return None
    out, ps = [], phonemes[primary[-1]:]
    i = 0
    while i < len(ps):
        p = ps[i]
        nxt = ps[i + 1] if i + 1 < len(ps) else ""
        if p[-1] in "012":
            v = p[:-1]
            if nxt == "R":
                out.append(R_MERGE.get(v, v) + "R")
                i += 2
                continue
            if v in ("AY", "AW") and nxt == "ER0":
                out.append(v + "R")
                i += 2
                continue
            out.append("AA" if v == "AO" else v)
        else:
            out.append(p)
        i += 1
    return tuple(out)


def listed_words(build):
    listed, counts, syllables = set(), {}, {}
    with open(os.path.join(build, "RHYMES.TXT"), encoding="ascii") as f:
        for line in f:
            key, tier, word, n, count, scope, onset = line.split()
            if tier == "p" and scope == "1":
                listed.add(word)
                counts[word] = int(count)
                syllables[word] = min(int(n), syllables.get(word, 99))
    with open(os.path.join(build, "sound", "KELVORA.DAT"), encoding="ascii") as f:
        database = {line[:12].strip() for line in f if line.strip()}
    return listed | database, counts, syllables


def ours(build, word):
    run = subprocess.run([os.path.join(build, "tindral-query"), "--data",
                          os.path.join(build, "sound"), "--pronunciations",
                          os.path.join(build, "RIMES.TXT"), "--format", "tsv", "--word", word],
                         capture_output=True, text=True)
    if run.returncode != 0:
        return set()
    return {r.split("\t")[0] for r in run.stdout.splitlines()[1:]}


def main():
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["npm", "pack", "--silent", "cmu-pronouncing-dictionary@3.0.0"],
                       cwd=folder, check=True, capture_output=True)
        with tarfile.open(os.path.join(folder, "cmu-pronouncing-dictionary-3.0.0.tgz")) as t:
            t.extractall(folder, filter="data")
        cmu = dictionary(os.path.join(folder, "package"))
    universe, counts, syllables = listed_words(BUILD)
    for weak in (True, False):
        compare(cmu, universe, counts, syllables, weak)


def stressed(phonemes):
    return any(p[-1] in "12" for p in phonemes)


def compare(cmu, universe, counts, syllables, weak):
    def readings(w):
        rs = cmu[w]
        if not weak and any(map(stressed, rs)):
            rs = [r for r in rs if stressed(r)]
        return rs

    tails = {w: {t for t in map(tail, readings(w)) if t} for w in universe if w in cmu}
    by_tail = collections.defaultdict(set)
    for w, ts in tails.items():
        for t in ts:
            by_tail[t].add(w)
    sample = sorted((w for w in tails if 1 <= syllables.get(w, 0) <= 4 and re.match("^[a-z]+$", w)),
                    key=lambda w: (-counts.get(w, 0), w))[:SAMPLE]
    hits = given = wanted = 0
    misses, false = collections.Counter(), collections.Counter()
    examples = collections.defaultdict(list)
    for w in sample:
        ref = set().union(*(by_tail[t] for t in tails[w])) - {w}
        got = ours(BUILD, w) & universe
        hits += len(got & ref)
        given += len(got)
        wanted += len(ref)
        for x in ref - got:
            why = classify_miss(cmu, w, x)
            misses[why] += 1
            if len(examples[why]) < 6:
                examples[why].append(f"{w}~{x}")
        for x in got - ref:
            why = "false: " + classify_false(cmu, w, x)
            false[why] += 1
            if len(examples[why]) < 6:
                examples[why].append(f"{w}~{x}")
    print("every reading of the dictionary:" if weak else "weak forms only where no stressed one:")
    print(f"  words {len(sample)}, rhymes given {given}, in the dictionary {wanted}, both {hits}")
    print(f"  precision {hits / given:.4f}, recall {hits / wanted:.4f}")
    for why, n in (misses + false).most_common():
        print(f"  {n:6d}  {why}: {' '.join(examples[why])}")


def shortest(cmu, w):
    return min(sum(p[-1] in "012" for p in ps) for ps in cmu[w])


def classify_miss(cmu, w, x):
    nw = {sum(p[-1] in "012" for p in ps) for ps in cmu[w]}
    nx = {sum(p[-1] in "012" for p in ps) for ps in cmu[x]}
    if len(nw) > 1 or len(nx) > 1:
        return ("miss: a reading of another number of syllables than the spelling's (letters "
                "spelt out, squeezed forms), left out")
    if any(all(p[-1] in "0" or p[-1] not in "012" for p in ps) for ps in cmu[w] + cmu[x]):
        return "miss: a weak form"
    return "miss: other"


def classify_false(cmu, w, x):
    return "a reading that the dictionary lacks"


if __name__ == "__main__":
    main()
