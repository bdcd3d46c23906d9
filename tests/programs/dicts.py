# Dicts as Python keeps them: keys of every hashable kind, equal numbers as one key, insertion
# order everywhere, and the errors of unhashable keys and empty dicts.
import json

kinds = {1: "int", "1": "str", 2.5: "float", None: "none", True: "bool again", 1.0: "float one"}
print(kinds, len(kinds))
print(kinds[1], kinds[True], kinds["1"], kinds[None], 2.5 in kinds, "2.5" in kinds)
for k in kinds:
    print(k, type(k).__name__, kinds[k])

order = {"b": 1, "a": 2}
order["c"] = 3
order["b"] = 10
print(order, list(order.keys()), list(order.values()), list(order.items()))
order.pop("b")
order["b"] = 20
print(order, sorted(order), list(order))
print(order == {"b": 20, "c": 3, "a": 2}, order == {"a": 2, "c": 3}, {1: "x"} == {1.0: "x"})
last = order.popitem()
print(last[0], last[1], order)

grid = {(0, 1): "a", (1.0, True): "b", ("x", (2, None)): "c"}
print(grid, grid[(1, 1)], grid[("x", (2, None))], (0, 1.0) in grid, (1, 0) in grid)
try:
    print(grid[(1, [2])])
except TypeError as e:
    print("tuple key:", e)

counts = {}
for n in [3, 1, 3, 2, 3, 1]:
    counts[n] = counts.get(n, 0) + 1
total = 0
for n in counts:
    total = total + n * counts[n]
print(counts, total)

pairs = dict([["x", 1], [2, "y"], ["x", 3]])
pairs.update({False: 0, 2: "z"})
print(pairs, pairs.setdefault(0, "kept"), pairs.setdefault("new", []), pairs)
print(dict.fromkeys("abca"), dict.fromkeys([1, 1.0, True, 2], 0))
copied = pairs.copy()
copied.clear()
print(len(pairs), len(copied), json.dumps({"k": 1, 2: [None], 1.5: True, None: False}))

try:
    bad = {[1]: "list"}
except TypeError as e:
    print("literal:", e)
try:
    print(counts.get({}, 0))
except TypeError as e:
    print("lookup:", e)
try:
    print([2] in counts)
except TypeError as e:
    print("in:", e)
try:
    counts[[3]] = 1
except TypeError as e:
    print("store:", e)
try:
    print(counts[4])
except KeyError as e:
    print("missing:", e)
try:
    print(kinds["2.5"])
except KeyError as e:
    print("missing:", e)
empty = {}
try:
    empty.popitem()
except KeyError as e:
    print("popitem:", e)
try:
    print(json.dumps({"ok": 1, 2.5: [2]}), json.dumps({[1]: 2}))
except TypeError as e:
    print("json:", e)
