# pass stands where a block needs a statement; a loop's else block runs when the loop ends
# without break, also when it never ran; assert raises AssertionError with its message.

def nothing():
    pass

class Marker:
    pass

print(nothing(), "Marker")


def first_negative(xs):
    for x in xs:
        if x < 0:
            print("found", x)
            break
    else:
        print("none negative in", xs)


first_negative([3, -1, 4])
first_negative([2, 7])
first_negative([])

n = 0
while n < 3:
    n = n + 1
else:
    print("while ended at", n)

while True:
    break
else:
    print("never printed")

# A break inside try, inside match, and in an inner loop's else block.
for word in ["keep", "stop", "after"]:
    try:
        if word == "stop":
            break
    except ValueError:
        pass
else:
    print("never printed")
print("try break ok")

for code in [1, 2, 3]:
    match code:
        case 2:
            break
        case _:
            print("code", code)
else:
    print("never printed")

for row in [[1, 2], [3, 4]]:
    for cell in row:
        if cell == 5:
            break
    else:
        print("no 5 in", row)
        continue
    print("never printed")


def check(value):
    try:
        assert value > 0, f"{value} is not positive"
        assert value != 3
        assert value < 10, value
        print("ok", value)
    except AssertionError as error:
        print("AssertionError:", repr(str(error)))


for value in [5, -2, 3, 12]:
    check(value)

calls = []


def message():
    calls.append("called")
    return "text"


assert True, message()
print("message read", len(calls), "times")
try:
    assert [], message()
except AssertionError as error:
    print("caught", error, len(calls))


class CheckFailed(AssertionError):
    pass


try:
    raise CheckFailed("raised by hand")
except AssertionError as error:
    print("caught", error)
