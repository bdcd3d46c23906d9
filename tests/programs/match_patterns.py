# match: alternatives, guards, sequence patterns with a star, nested patterns, class patterns
# with attribute sub-patterns, and `as` captures.
class Point:
    pass


class Pixel(Point):
    pass


def point(x, y):
    p = Point()
    p.x = x
    p.y = y
    return p


def describe(value):
    match value:
        case "quit" | "exit":
            return "leave"
        case 1 | 2 | 3:
            return "small number"
        case None | True:
            return "None or True"
        case []:
            return "empty list"
        case [only]:
            return f"one element {only}"
        case [0, second]:
            return f"zero then {second}"
        case ["go", *directions] if len(directions) > 0:
            return f"go {directions}"
        case [first, *_, last] as whole:
            return f"{first}..{last} of {len(whole)}"
        case Point(x=0, y=0):
            return "origin"
        case Point(x=0, y=height):
            return f"on the y axis at {height}"
        case Point(x=across) if across > 10:
            return f"far right at {across}"
        case Point():
            return "some other point"
        case str(text) if len(text) > 3:
            return f"a long text {text}"
        case bool() | float():
            return "a bool or a float"
        case n if n > 100:
            return f"big {n}"
        case _:
            return "something else"


samples = ["quit", "exit", 2, 3.0, None, True, 1, [], [7], [0, 9], ["go", "north", "east"]]
samples = samples + [["go"], [1, 2, 3, 4], point(0, 0), point(0, 5), point(11, 1)]
samples = samples + [point(1, 1), 500, 50, [1, 2], "long text", False, 2.5]
for sample in samples:
    print(describe(sample))


def nested(value):
    match value:
        case [[a, b], [c, *d]]:
            return f"sum {a + b + c} and {len(d)} more"
        case [("x" | "y") as axis, amount]:
            return f"{axis} by {amount}"
        case [*front, [inner]]:
            return f"{len(front)} before a list holding {inner}"
        case [Point(x=px), Point(x=qx)] if px == qx:
            return "two points on one vertical"
        case _:
            return "no match"


print(nested([[1, 2], [3, 4, 5]]))
print(nested(["y", 3]))
print(nested(("x", 4)))
print(nested(["z", 3]))
print(nested([1, 2, [3]]))
print(nested([point(4, 0), point(4, 9)]))
pixel = Pixel()
pixel.x = 4
print(nested([point(4, 0), pixel]))
print(nested("ab"))
print(nested({"a": 1}))

# A guard sees the names the pattern bound; when it fails, the next case is tried.
for pair in [[3, 1], [1, 3], [2, 2]]:
    match pair:
        case [a, b] if a > b:
            print("descending", a, b)
        case [a, b] if a == b:
            print("equal", a)
        case [a, b]:
            print("ascending", a, b)
