# Long expressions over several lines, and the number forms of Python.
MASKS = [0xff, 0o17, 0b101, 0XA, 0O7, 0B11, 0x_10]
print(MASKS)

table = {
    "one": 1,      # a comment at the end of a line inside braces
    "million": 1_000_000,

    "tiny": 1e-5,  # blank lines inside brackets are fine too
    "avogadro": 6.02E23,
}
print(table["one"], table["million"], table["tiny"], table["avogadro"])


def area(width,
         height):
    return (width *
            height)


print(area(
    3,
    4,
))
total = 1 + \
    2 + \
    3
print(total)
values = [1E5, 2.5e3, 1_0.5_0, 3e0, 1e+2, 0_0, 00, 09.5]
print(values)
message = ("a"
           + "b"
           + "c")
print(message)
if (total > 5 and
        total < 10):
    print("in range")
nested = [[1, 2],
          [3, [4,
               5]]]
print(nested, len(nested))
print(-9223372036854775807 - 1, -0x8000000000000000, 0x7fff_ffff_ffff_ffff)
