#!/usr/bin/env python3
"""tindral-query --word against the npm package rhymes (2.0.0), a comparison peer, over 30
common words: how many perfect rhymes each gives and how many they share.

A rhyme is perfect when the pronouncing dictionary (3.0.0) says it the same as the word from
its last primary stress on, by the rule of bench/rhymes_against_dictionary.py. The peer
gives at most 20 words, ranked by the phonemes they share at the end; of those, its perfect
ones are counted (a word it gives that the dictionary does not say so is not). Ours are the
perfect rhymes of --word, every length, the listed words only. The peer is installed with
npm into a temporary folder for the run; nothing of it is kept.

    bench/rhymes_against_peer.py [BUILD]
"""

import json
import os
import subprocess
import sys
import tarfile
import tempfile

import rhymes_against_dictionary as ref

WORDS = ("light fire heart love orange moon together forever delight below tomorrow month "
         "silver purple dream night rain time away believe apple pizza music happy river "
         "window alone again world girl").split()

PEER = """const rhymes = require('rhymes');
const out = {};
for (const w of process.argv.slice(2)) out[w] = rhymes(w).map(r => r.word);
console.log(JSON.stringify(out));
"""


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["npm", "install", "--silent", "--no-audit", "--no-fund",
                        "rhymes@2.0.0", "cmu-pronouncing-dictionary@3.0.0"], cwd=folder,
                       check=True, capture_output=True)
        with open(os.path.join(folder, "peer.js"), "w", encoding="utf-8") as f:
            f.write(PEER)
        peer = json.loads(subprocess.run(["node", "peer.js", *WORDS], cwd=folder, check=True,
                                         capture_output=True, text=True).stdout)
        cmu = ref.dictionary(os.path.join(folder, "node_modules", "cmu-pronouncing-dictionary"))
    tails = {w: {t for t in map(ref.tail, ps) if t} for w, ps in cmu.items()}

    def perfect(w, x):
        return x != w and bool(tails.get(w, set()) & tails.get(x, set()))

    print("| word | ours | peer (of its 20 at most) | peer's perfect | both | peer's perfect we lack |")
    print("|---|---|---|---|---|---|")
    totals = [0, 0, 0, 0]
    for w in WORDS:
        mine = ref.ours(build, w)
        theirs = list(dict.fromkeys(peer.get(w, [])))
        good = {x for x in theirs if perfect(w, x)}
        lacking = sorted(good - mine)
        row = (len(mine), len(theirs), len(good), len(good & mine))
        totals = [a + b for a, b in zip(totals, row)]
        print(f"| {w} | {row[0]} | {row[1]} | {row[2]} | {row[3]} | {' '.join(lacking[:6])} |")
    print(f"| all 30 | {totals[0]} | {totals[1]} | {totals[2]} | {totals[3]} | |")


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
