# The keyword arguments of the everyday built-ins: print, sorted, list.sort, min, max,
# enumerate, round, int and str.split, and Python's TypeError for a keyword a built-in lacks.
import sys
words = ["pear", "Fig", "apple", "kiwi", "banana"]
def size(w):
    return len(w)
print(sorted(words, key=size))
print(sorted(words, key=size, reverse=True))
print(sorted(words, reverse=True))
words.sort(key=size)
print(words)
print("a", "b", "c", sep=", ", end="!\n")
print("x", end="")
print("y")
print(*[1, 2, 3], sep="-")
print("to stderr", file=sys.stderr)
print(min(words, key=size), max(words, key=size))
print(max([], default=0), min(3, 1, 2))
for pair in enumerate(words, start=1):
    print(pair[0], pair[1])
print(round(3.14159, ndigits=2), int("ff", base=16))
print("a,b,,c".split(sep=","), "a b c d".split(maxsplit=1))
try:
    print("x", color=1)
except TypeError as e:
    print(e)
