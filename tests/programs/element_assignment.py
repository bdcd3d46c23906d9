# Element assignment: lists (negative indexes, chains, through attributes), dicts, the order
# in which the value, the object and the index are evaluated, and the errors.
xs = [1, 2, 3, 4]
xs[0] = 10
xs[-1] = xs[0] + xs[1]
xs[True] = "one"
print(xs)

grid = [[0, 0, 0], [0, 0, 0]]
for r in range(2):
    for c in range(3):
        grid[r][c] = r * 3 + c
grid[-1][-1] = "last"
print(grid)

counts = {}
for word in ["a", "b", "a", "c", "a"]:
    counts[word] = counts.get(word, 0) + 1
print(counts)


class Inventory:
    def __init__(self):
        self.items = {}
        self.slots = [None, None]

    def put(self, name, amount):
        self.items[name] = amount
        self.slots[len(self.items) % 2] = name


inv = Inventory()
inv.put("tea", 3)
inv.put("milk", 1)
inv.slots[0] = inv.slots[0] + "!"
print(inv.items["tea"], inv.items["milk"], inv.slots)


def squares(n):
    out = [0] * n
    i = 0
    while i < n:
        out[i] = i * i
        i = i + 1
    return out


print(squares(6))

trail = []


def seen(label, value):
    trail.append(label)
    return value


target = [0, 0, 0]
seen("object", target)[seen("index", 1)] = seen("value", 7)
target[seen("index", 2)] = None
print(trail, target)

aliases = [[1, 2]]
inner = aliases[0]
inner[1] = 20
print(aliases)


def fails(action):
    try:
        action()
    except IndexError as e:
        print("IndexError:", e)
    except TypeError as e:
        print("TypeError:", e)


def past_end():
    xs[4] = 0


def before_start():
    xs[-5] = 0


def into_string():
    word = "abc"
    word[0] = "x"


def by_string():
    xs["0"] = 1


def by_float():
    xs[1.0] = 1


def into_number():
    n = 5
    n[0] = 1


fails(past_end)
fails(before_start)
fails(into_string)
fails(by_string)
fails(by_float)
fails(into_number)
print(xs)
