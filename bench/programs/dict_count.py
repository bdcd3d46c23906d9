def make_words(n):
    vocabulary = ["red", "green", "blue", "cyan", "magenta", "yellow", "black", "white", "grey", "pink"]
    words = []
    seed = 7
    for i in range(n):
        seed = (seed * 75 + 74) % 65537
        words.append(vocabulary[seed % 10] + str(seed % 997))
    return words

counts = {}
for w in make_words(500000):
    counts[w] = counts.get(w, 0) + 1
best = ""
best_count = 0
for k in counts:
    if counts[k] > best_count:
        best = k
        best_count = counts[k]
print(len(counts), best, best_count)
