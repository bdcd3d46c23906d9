"""Writes float_functions.txt: arguments of the float functions with Python's exact results.

Run once with python3 (the reference) from this folder; the table is committed. Each line is a
function name, its arguments and the result, each as the 16 hex digits of the float's bits.
"""
import math
import random
import struct


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def line(name, args, result):
    return " ".join([name] + ["%016x" % bits(a) for a in args] + ["%016x" % bits(result)])


rng = random.Random(19)


def spread(low, high, n):
    return [rng.uniform(low, high) for _ in range(n)]


def magnitudes(n):
    return [rng.uniform(0.5, 1.0) * 2.0 ** rng.randint(-60, 60) for _ in range(n)]


one_argument = {
    "sin": [0.1, 0.8, 1.0, 3.0, 1e6] + spread(-10, 10, 150) + magnitudes(50),
    "cos": [0.1, 0.8, 1.0, 3.0, 1e6] + spread(-10, 10, 150) + magnitudes(50),
    "tan": [0.1, 0.8, 1.5] + spread(-3, 3, 150),
    "asin": spread(-1, 1, 150),
    "acos": spread(-1, 1, 150),
    "atan": spread(-20, 20, 100) + magnitudes(50),
    "exp": [0.1, 1.0, -1.0, 700.0] + spread(-700, 700, 100) + spread(-2, 2, 100),
    "log": [0.1, 2.0, 10.0] + magnitudes(150) + spread(0.5, 2, 50),
    "log2": [0.1, 3.0, 10.0] + magnitudes(150),
    "log10": [0.1, 2.0, 7.0] + magnitudes(150),
    "degrees": spread(-10, 10, 100),
    "radians": spread(-720, 720, 100),
}

lines = []
for name, xs in one_argument.items():
    f = getattr(math, name)
    lines += [line(name, [x], f(x)) for x in xs]

# x ** y as the operator computes it (math.pow gives the same for these).
powers = [(1.3, 1.5), (2.0, 0.5), (10.0, -2.0)]
powers += [(x, 1.5) for x in spread(0.01, 100, 250)]
powers += [(x, -1.5) for x in spread(0.01, 100, 250)]
powers += [(x, 0.5) for x in spread(0.01, 100, 100)]
powers += [(x, y) for x, y in zip(spread(0.001, 50, 300), spread(-20, 20, 300))]
lines += [line("pow", [x, y], x ** y) for x, y in powers]

lines += [line("atan2", [y, x], math.atan2(y, x)) for y, x in zip(spread(-5, 5, 150), spread(-5, 5, 150))]
lines += [line("logbase", [x, b], math.log(x, b)) for x, b in zip(magnitudes(100), spread(1.5, 20, 100))]

hypots = [list(p) for p in zip(spread(-100, 100, 200), spread(-100, 100, 200))]
hypots += [list(p) for p in zip(magnitudes(100), magnitudes(100))]
hypots += [list(p) for p in zip(spread(-5, 5, 100), spread(-5, 5, 100), spread(-5, 5, 100))]
hypots += [[5e-324, 1e-310], [1e300, 1e300], [3.0, 4.0], [1.5]]
lines += [line("hypot", args, math.hypot(*args)) for args in hypots]

with open("float_functions.txt", "w") as out:
    out.write("\n".join(lines) + "\n")
