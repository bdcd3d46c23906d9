# Comparisons in a row mean each pair compared in turn, each operand read once, and no further
# than the first that fails.
print(1 < 5 < 3, 1 < 3 < 5, 1 == 1 != 2, 1 < 2 <= 2 < 3, 3 > 2 > 1 >= 1, 1 < 2 > 0)
print((1 < 5) < 3, 1 < (5 < 3), not 1 < 2 < 3, 1 < 2 < 3 and 3 > 4 > 5)
print(1 in [1] in [[1]], 2 not in [1] is not None, None is None is None, "a" < "b" < "c")


def seen(x):
    print("read", x)
    return x


print(seen(1) < seen(2) < seen(0) < seen(5))
print(seen(3) < seen(2) < seen(9))
print(seen(1) == seen(1) == seen(1))


def grade(score):
    if 90 <= score <= 100:
        return "A"
    if 75 <= score < 90:
        return "B"
    if 0 <= score < 75:
        return "C"
    return "?"


grades = []
for s in [100, 90, 89, 75, 10, 0, -1, 101]:
    grades.append(grade(s))
print(grades)
low = 2
high = 8
count = 0
for n in range(12):
    if low < n < high:
        count = count + 1
print(count)
k = 0
while 0 <= k < 3:
    k = k + 1
print(k)
inside = 0 < k <= 3
print(inside)
try:
    print(1 < 2 < "a")
except TypeError as e:
    print("TypeError:", e)
print(1 < 0 < "a")
