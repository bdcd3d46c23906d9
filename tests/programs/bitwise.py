# Bitwise operators on ints and bools, with Python's precedence and errors.
FLAGS = {"read": 0b100, "write": 0b010, "run": 0b001}


def mode_text(mode):
    text = ""
    for name in ["read", "write", "run"]:
        if mode & FLAGS[name]:
            text = text + name[0]
        else:
            text = text + "-"
    return text


mode = FLAGS["read"] | FLAGS["run"]
print(mode, mode_text(mode), mode_text(mode ^ 0b111), mode_text(~mode & 0o7))
print(12 & 10, 12 | 10, 12 ^ 10, ~5, ~-1, 1 << 10, -7 >> 1, 7 >> 100, -7 >> 100)
print(True & False, True | False, True ^ True, True | 2, ~True, True << 3, False >> 1)
print(1 | 2 ^ 3 & 4 << 1 + 1, (1 | 2) ^ 3, 2 + 3 << 1, ~2 * 3, -~2, 6 & 3 == 2)
print(-1 << 63, 0 << 1000, 0x7fff_ffff_ffff_ffff >> 62)


def checksum(data):
    total = 0
    for byte in data:
        total = (total << 5 ^ total >> 27 ^ byte) & 0xffffffff
    return total


def popcount(n):
    count = 0
    while n:
        n = n & n - 1
        count = count + 1
    return count


print(checksum([104, 101, 108, 108, 111]), popcount(0xff00ff), popcount(0))
bits = 0
for i in range(10):
    bits = bits | 1 << i * 2
print(bits, bits >> 3 & 7, ~bits)
# Of two sets, the same operators are the union, intersection and symmetric difference.
print({1, 2} | {2, 3}, {1, 2} & {2, 3}, {1, 2} ^ {2, 3}, {1, 2} - {2})


def attempt(name, a, b):
    try:
        if name == "&":
            print(a & b)
        elif name == "|":
            print(a | b)
        elif name == "^":
            print(a ^ b)
        elif name == "<<":
            print(a << b)
        elif name == ">>":
            print(a >> b)
        else:
            print(~a)
    except TypeError as e:
        print("TypeError:", e)
    except ValueError as e:
        print("ValueError:", e)


attempt("&", 1, "a")
attempt("|", 1.5, 1)
attempt("^", [1], [2])
attempt("<<", 1, 2.0)
attempt(">>", None, 1)
attempt("<<", 1, -1)
attempt(">>", 8, -2)
attempt("~", "s", 0)
attempt("~", 1.5, 0)
attempt("|", {1}, [1])
