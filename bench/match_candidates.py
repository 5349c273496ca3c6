#!/usr/bin/env python3
"""How many partners the targets of a matched draw can have, worked out apart from tindral-query.

For a database folder whose rime RIME holds the targets (as bench/tindral-query-match.sh
makes one), the pool is every spelling of the database outside the key, once each, a word
of several lines included only where none of its lines is in the key; zipf comes from
FREQUENCY.TXT by the lower-case spelling, a word the norm lacks at the smoothed value of a
count of 0. A target's candidates are the pool's words of its length within 0.2 zipf (the
default tolerances); the partners any draw can find are a maximum matching of SETS slots a
target to them. Prints that maximum and each target short of SETS with its candidates.

    bench/match_candidates.py DATA_DIR FREQUENCY.TXT RIME [SETS]     (SETS default 3)
"""
import math
import sys


def main():
    data, freq_path, rime = sys.argv[1], sys.argv[2], sys.argv[3].encode()
    sets = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    counts = {}
    with open(freq_path, "rb") as table:
        for line in table:
            word, _, count = line.rstrip(b"\n").partition(b" ")
            counts[word] = int(count) if count.isdigit() else 0

    def zipf(word):
        return math.log10((counts.get(word.lower(), 0) + 1) * 1e9 / (51e6 + 74286))

    with open(data + "/KELVORA.DAT", "rb") as dat:
        lines = [l.rstrip(b"\r\n") for l in dat]
    words = [l[:12].rstrip(b" ") for l in lines]
    key = {w for w, l in zip(words, lines) if l[16:22].rstrip(b" ") == rime}
    pool = list(dict.fromkeys(w for w in words if w not in key))
    targets = sorted(key, key=lambda w: (-zipf(w), w))
    candidates = {t: [p for p in pool if len(p) == len(t) and abs(zipf(p) - zipf(t)) <= 0.2 + 1e-9]
                  for t in targets}

    holder = {}  # pool word -> target

    def augment(target, seen):
        for p in candidates[target]:
            if p not in seen:
                seen.add(p)
                if p not in holder or augment(holder[p], seen):
                    holder[p] = target
                    return True
        return False

    found = {t: sum(augment(t, set()) for _ in range(sets)) for t in targets}
    print(f"{len(targets)} targets, pool {len(pool)} words: at most {sum(found.values())} "
          f"of the {sets * len(targets)} partners")
    for t in targets:
        if found[t] < sets:
            near = " ".join(f"{p.decode()} ({zipf(p):.2f})" for p in candidates[t])
            print(f"  {t.decode()}: zipf {zipf(t):.3f}, {len(t)} letters, {found[t]} of {sets}; "
                  f"{len(candidates[t])} candidates: {near}")


if __name__ == "__main__":
    main()
