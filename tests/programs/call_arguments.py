# Defaults, keyword arguments, *args and **kwargs, for functions, methods, constructors, nested
# functions, function values and tasks, with Python's errors when a call does not fit.

def describe(a, b=2, *rest, c=10, **options):
    print(a, b, rest, c, options)

describe(1)
describe(1, 3)
describe(1, 3, 4, 5)
describe(1, c=5, z=6)
describe(b=7, a=8)
shown = describe
shown(1, 2, 3, c=4, q=5)
numbers = [1, 2, 3]
describe(*numbers)
settings = {"c": 100, "w": 1}
describe(0, **settings)
describe(*numbers, **settings)

# A default is evaluated once, where the definition runs: a list default is shared.
def remember(x, seen=[]):
    seen.append(x)
    return seen

print(remember(1))
print(remember(2))
print(remember(3, []))

bound = 5
def clip(n, limit=bound):
    return min(n, limit)
bound = 50
print(clip(30))

def keyword_only(a, *, scale=1, offset):
    return a * scale + offset

print(keyword_only(2, offset=1))
print(keyword_only(2, offset=1, scale=10))

def annotated(n: int, step: int = 2) -> int:
    return n + step

print(annotated(1), annotated(1, step=5))

class Point:
    def __init__(self, x, y=0):
        self.x = x
        self.y = y

    def moved(self, dx=1, dy=1):
        return Point(self.x + dx, self.y + dy)

    def jump(self):
        return self.moved(dy=2, dx=3)

    def show(self):
        return "Point(" + str(self.x) + ", " + str(self.y) + ")"

p = Point(1)
print(p.show())
print(p.moved(dy=5).show())
print(p.jump().show())
print(Point(y=3, x=4).show())
move = p.moved
print(move(10).show())
make = Point
print(make(7, y=8).show())

def outer(n):
    def inner(k, step=n):
        return k + step
    return inner(1) + inner(1, step=100)

print(outer(5))

# Arguments are evaluated in the order they are written, wherever they bind.
def difference(a, b):
    return a - b

def noted(v):
    print("evaluated", v)
    return v

print(difference(b=noted(1), a=noted(2)))

def total(*values):
    result = 0
    for v in values:
        result = result + v
    return result

print(total(), total(1, 2, 3), total(*numbers))

describe(1, c=3)

def check(call):
    try:
        call()
    except TypeError as e:
        print("TypeError:", e)

def missing():
    describe()
def unexpected():
    difference(1, 2, c=3)
def too_many():
    difference(1, 2, 3)
def twice():
    difference(1, a=2)
def no_keyword_only():
    keyword_only(1)
def method_unexpected():
    p.moved(dz=1)
def constructor_missing():
    make(y=1)
def not_iterable():
    total(*5)

check(missing)
check(unexpected)
check(too_many)
check(twice)
check(no_keyword_only)
check(method_unexpected)
check(constructor_missing)
check(not_iterable)
