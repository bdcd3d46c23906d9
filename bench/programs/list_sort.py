def build(n):
    xs = []
    seed = 12345
    for i in range(n):
        seed = (seed * 1103515245 + 12345) % 2147483648
        xs.append(seed % 1000000)
    return xs

xs = build(1000000)
ys = sorted(xs)
print(len(ys), ys[0], ys[len(ys) - 1], sum(ys))
