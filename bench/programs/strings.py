def make_text(n):
    vocabulary = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]
    words = []
    for i in range(n):
        words.append(vocabulary[(i * 7 + i // 3) % 8])
    return " ".join(words)

text = make_text(200000)
words = text.split(" ")
long_words = 0
for w in words:
    if len(w) > 4:
        long_words = long_words + 1
joined = "-".join(words)
built = ""
for i in range(100000):
    built = built + str(i % 10)
print(len(words), long_words, len(joined), len(built), text.count("beta"))
