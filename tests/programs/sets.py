# Sets: literals, set(), the methods and the operators of Python's sets, members of every
# hashable kind and the errors of unhashable members and empty sets. Members are small ints
# added in rising order or are sorted before printing, where Python's order is its own.
seen = {1, 2, 3}
more = set([2, 3, 4, 4, 2])
print(seen, more, set(), len(seen), 2 in seen, 9 in seen, type(seen).__name__)
print(seen.union(more), seen.intersection(more), seen - more, seen.symmetric_difference(more))
print(seen | more, seen & more, seen ^ more, {1} | {2} | {3}, seen - more & seen)
print(seen.issubset({1, 2, 3, 4}), seen.issuperset([1]), seen.isdisjoint(range(5, 9)))
print({1} < seen, seen <= seen, seen < seen, {0, 9} <= seen, seen == {3, 2, 1}, seen == [1, 2, 3])
print({1, 1.0, True}, {(1, 2), (1.0, 2)}, {None, 0} == {0, None}, isinstance(seen, set), isinstance(seen, (list, dict)))

words = set()
for word in "the cat and the hat and the bat".split():
    words.add(word)
print(len(words), sorted(words), "cat" in words)
words.discard("cat")
words.discard("dog")
words.remove("hat")
print(sorted(words), sorted(words.copy()) == sorted(words))

evens = {0, 2, 4}
evens.update([6, 8], {10})
print(evens, sorted(evens - {0, 4}), list(evens)[0], bool(evens), bool(set()))
total = 0
while evens:
    total = total + evens.pop()
print(total, evens)
backlog = {1, 2, 3, 4, 5}
backlog.intersection_update([1, 2, 3])
backlog.difference_update({2})
print(backlog)

try:
    bad = {[1], 2}
except TypeError as e:
    print("literal:", e)
try:
    print([2] in seen)
except TypeError as e:
    print("in:", e)
try:
    seen.add({})
except TypeError as e:
    print("add:", e)
try:
    seen.remove(7)
except KeyError as e:
    print("remove:", e)
try:
    set().pop()
except KeyError as e:
    print("pop:", e)
try:
    print(seen | [1])
except TypeError as e:
    print("union:", e)
try:
    print(seen - [1])
except TypeError as e:
    print("difference:", e)
