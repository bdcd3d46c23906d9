# Comprehensions with several clauses, dict comprehensions, generator arguments, and lambdas
# that close over the variables around them.
words = ["apple", "kiwi", "banana", "fig", "cherry"]
print([w.upper() for w in words if len(w) > 4])
print([c for w in words if len(w) == 3 for c in w])
print([[r * 3 + c for c in range(3)] for r in range(2)])
print({w: len(w) for w in words if "a" in w}, {n % 3 for n in range(10)}, {w[0] for w in [] if w})
print(sum(len(w) for w in words), max(len(w) for w in words), any(w == "fig" for w in words))
print(all(len(w) > 2 for w in words), ",".join(w[:2] for w in words), sorted(w[-1] for w in words))
print(list(n * n for n in range(5)), [1 for _ in range(3)], [w for w in []])

# The variable of a comprehension is its own: the one outside keeps its value.
w = "outside"
firsts = [w[0] for w in words]
print(firsts, w)

def grid_sums(rows):
    return [sum(row) for row in rows if row], [x for row in rows for x in row if x % 2 == 0]

print(grid_sums([[1, 2], [], [3, 4, 6]]))

# A variable that holds only ints keeps its value beside a comprehension's variable of its name.
def counted(items):
    i = 0
    for item in items:
        i = i + 1
    return [i * 2 for i in range(i)], i, [p for p in enumerate(items) if p[0] != i - 1]

print(counted("abc"))

square = lambda n: n * n
add = lambda a, b: a + b
print(square(7), add("a", "b"), (lambda: "called")(), list(map(square, [1, 2, 3])))

# A lambda reads its variables when it runs, as Python's does.
base = 10
shifted = lambda n: n + base
base = 100
print(shifted(1))
makers = [lambda: i for i in range(3)]
print([make() for make in makers])

def multiplier(factor):
    return lambda n: n * factor

triple = multiplier(3)
print(triple(5), multiplier(2)(multiplier(4)(1)))
print(list(filter(lambda n: n % 3 == 0, range(10))))

try:
    print([10 // n for n in [5, 2, 0, 1]])
except ZeroDivisionError as error:
    print("ZeroDivisionError:", error)
try:
    print(sum(n for n in 5))
except TypeError as error:
    print("TypeError:", error)
