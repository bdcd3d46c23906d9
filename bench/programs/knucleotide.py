# Counts the k-nucleotide fragments of a long DNA-like sequence, as the classic benchmark does:
# every fragment is cut out of the sequence by position.

def make_sequence(n):
    bases = "ACGT"
    seed = 42
    parts = []
    for i in range(n):
        seed = (seed * 3877 + 29573) % 139968
        parts.append(bases[seed * 4 // 139968])
    return "".join(parts)


def frequencies(seq, k):
    counts = {}
    for i in range(len(seq) - k + 1):
        frag = seq[i:i + k]
        counts[frag] = counts.get(frag, 0) + 1
    return counts


def count_char(seq, ch):
    n = 0
    for i in range(len(seq)):
        if seq[i] == ch:
            n = n + 1
    return n


seq = make_sequence(300000)
for k in [1, 2, 3, 4, 6, 12, 18]:
    counts = frequencies(seq, k)
    best = ""
    best_count = 0
    for frag in sorted(counts):
        if counts[frag] > best_count:
            best = frag
            best_count = counts[frag]
    print(k, len(counts), best, best_count)
print(count_char(seq, "G"), count_char(seq + "é", "é"))
