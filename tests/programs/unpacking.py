# Unpacking: assignments and for loops take their targets' values from any iterable, all of
# them evaluated before any target is assigned.


class Point:
    def move(self, x, y):
        self.x, self.y = x, y


def divide(a, b):
    return a // b, a % b


def fib(n):
    a, b = 0, 1
    for _ in range(n):
        a, b = b, a + b
    return a


a, b = 1, 2
a, b = b, a
print(a, b)
q, r = divide(17, 5)
print(q, r, fib(10))
x, y = [10, 20]
c1, c2, c3 = "abc"
(k,) = {"only": 1}
[first, second] = (1.5, None)
print(x, y, c1, c2, c3, k, first, second)
n, (p, (s, t)) = 1, [2, "st"]
print(n, p, s, t)
head, *rest = [1, 2, 3, 4]
*start, last = "xyz"
lo, *middle, hi = range(5)
one, *none = (7,)
print(head, rest, start, last, lo, middle, hi, one, none)

point = Point()
point.move(1, 2)
print(point.x, point.y)
xs = [0, 0, 0]
point.x, point.y = 3, 4
xs[0], xs[2] = "left", "right"
print(point.x, point.y, xs)
xs = [1, 2]
xs[1], xs[0] = xs
print(xs)
i = 0
i, xs[i] = 1, "moved"
print(i, xs)

prices = {"milk": 2, "tea": 4}
for name, price in prices.items():
    print(name, price)
for i, ch in enumerate("ab"):
    print(i, ch)
for i, (left, right) in enumerate([(1, 2), (3, 4)]):
    print(i, left + right)
for number, word in zip([1, 2, 3], ["one", "two"]):
    print(number, word)
total = 0
for a, b in [(1, 2), [3, 4], "56"]:
    total = total + int(a) * int(b)
print(total)
for first, *others in [[1], [2, 3, 4]]:
    print(first, others)

for attempt in range(6):
    try:
        if attempt == 0:
            a, b = [1]
        elif attempt == 1:
            a, b = 1, 2, 3
        elif attempt == 2:
            a, b = 5
        elif attempt == 3:
            a, *b, c = "x"
        elif attempt == 4:
            for a, b in [(1, 2), (3,)]:
                print("pair", a, b)
        else:
            a, (b, c) = 1, None
    except ValueError as e:
        print("ValueError:", e)
    except TypeError as e:
        print("TypeError:", e)
