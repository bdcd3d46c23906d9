# Tuples: literals, printing, comparison, the operations that read them, and the errors of
# the ones that would change them.
import json


def min_max(xs):
    return min(xs), max(xs)


def describe(t):
    return f"{t} has {len(t)}: first {t[0]}, last {t[-1]}"


empty = ()
one = (1,)
grouped = (1)
pair = ("a", 2.5)
bare = 1, "x", None
nested = ((1, 2), ["list", "inside"], ("it's",))
print(empty, one, grouped, pair, bare)
print(nested, str(nested), repr(pair))
print(type(pair) == type(()), len(empty), len(bare), bool(empty), bool(one))
print(describe(min_max([4, -2, 9])), describe("abc"))
print(2.5 in pair, "b" in pair, pair.count(2.5), bare.index(None))
print(bare[1:], bare[::-1], pair[:1])
print(pair + one, one * 3, 2 * one, empty * 5, tuple([1, 2]), tuple("hi"), tuple())
print((1, 2) == (1, 2), (1, 2) == (1.0, 2), (1, 2) == [1, 2], (1, 2) != (2, 1))
print((1, 2) < (1, 3), (1, 2) < (1, 2, 0), (2,) > (1, 9), (1, "b") <= (1, "b"))
print(sorted([(2, "b"), (1, "z"), (2, "a")]), max([(1, 5), (3, 0)]), min((4, 1, 7)))
print(list(pair), sum((1, 2, 3)), "-".join(("a", "b")), "x.py".endswith((".go", ".py")))
for element in nested:
    print(element)
total = 0
for n in (1, 2, 3):
    total = total + n
print(total)
print("%s scored %d" % ("Ada", 90), "%s" % ((1, 2),), "%s-%s" % (1, 2))
print(json.dumps({"point": (1, 2)}), json.dumps([(), ("a",)]))
print(hash((1, 2)) == hash((1.0, 2)), hash(()) == hash(()))
print(divmod(17, 5), divmod(-7, 2), list(enumerate("ab")), list(zip([1, 2], "xy")))
print(list({"k": 1}.items()), "k=v".partition("="), "a.b.c".rpartition("."))

for attempt in range(8):
    try:
        if attempt == 0:
            print(pair[2])
        elif attempt == 1:
            print(pair["a"])
        elif attempt == 2:
            print(pair + [1])
        elif attempt == 3:
            print([1] + pair)
        elif attempt == 4:
            print(pair < [1])
        elif attempt == 5:
            print(hash((1, [2])))
        elif attempt == 6:
            print(pair.index(7))
        else:
            pair[0] = "changed"
    except IndexError as e:
        print("IndexError:", e)
    except TypeError as e:
        print("TypeError:", e)
    except ValueError as e:
        print("ValueError:", e)
