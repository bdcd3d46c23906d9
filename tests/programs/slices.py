# Slices of lists and strings: bounds left out, negative bounds and steps, clamping, and the
# errors of a zero step and of bounds that are not ints.
xs = [10, 20, 30, 40, 50, 60]
print(xs[1:3], xs[:2], xs[4:], xs[:], xs[-2:], xs[:-2])
print(xs[::-1], xs[::2], xs[1::2], xs[4:1:-1], xs[-1:-4:-2])
print(xs[-100:100], xs[100:], xs[:-100], xs[3:1], xs[True:])
copy = xs[:]
copy.append(70)
print(len(xs), len(copy), copy is xs)

word = "héllo, wörld"
print(word[:5], word[7:], word[::-1], word[::3], word[-5:-1])
print(word[2:2] == "", word[5:100])

# A long text with letters beyond ASCII, cut into pieces of ten characters.
text = ""
for i in range(30):
    text = text + "ünïcode" + str(i)
pieces = []
start = 0
while start < len(text):
    pieces.append(text[start:start + 10])
    start = start + 10
print(len(pieces), pieces[0], pieces[len(pieces) - 1], text[-12:])
print(text[::-25])

def middle(items):
    return items[1:-1]

print(middle([1, 2, 3, 4]), middle("abcd"), middle([1]))

for bad in [0, 1.5, "a"]:
    try:
        print(xs[::bad])
    except ValueError as error:
        print("ValueError:", error)
    except TypeError as error:
        print("TypeError:", error)
try:
    print(xs[1.0:])
except TypeError as error:
    print("TypeError:", error)
try:
    n = 5
    print(n[1:])
except TypeError as error:
    print("TypeError:", error)
