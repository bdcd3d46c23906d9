# Augmented assignment on names, attributes and elements: the target read once, a list's += in
# place, int locals kept as ints, and Python's errors.
total = 0
for i in range(5):
    total += i
print(total)
xs = [1]
ys = xs
xs += [2, 3]
xs += (4,)
print(xs, ys, xs is ys)
s = "ab"
s += "c"
s *= 2
print(s)

class Counter:
    def __init__(self):
        self.count = 0
    def bump(self, n):
        self.count += n
        self.count **= 2
        return self.count

c = Counter()
print(c.bump(3))
grid = [[1, 2], [3, 4]]
grid[1][0] += 10
d = {"a": 1}
d["a"] -= 5
d["a"] //= 2
n = 7
n %= 4
n <<= 3
n |= 1
n ^= 2
n &= 15
n >>= 1
f = 1.5
f /= 2
print(grid, d, n, f)
try:
    missing = {}
    missing["k"] += 1
except KeyError as e:
    print("KeyError", e)
try:
    t = (1, 2)
    t[0] += 1
except TypeError as e:
    print("TypeError", e)

def count_up(limit):
    k = 0
    while k < limit:
        k += 1
    return k

print(count_up(1000000))
