# global names the top-level variable, also where the function assigns it before reading it or
# is the only code that binds it; nonlocal names a variable of the function around.
count = 0


def reset():
    global count
    count = 0


def bump(step):
    global count
    count = count + step
    return count


bump(2)
bump(3)
print("count", count)
reset()
print("after reset", count)


def load_settings():
    global settings, loaded_from
    settings = {"debug": True}
    loaded_from = "defaults"


try:
    print(settings)
except NameError as error:
    print("NameError:", error)
load_settings()
print(settings, loaded_from)


def scan():
    global last
    for last in range(4):
        pass


scan()
print("last", last)


def make_counter():
    total = 0

    def add(n):
        nonlocal total
        total = total + n
        return total

    add(5)
    add(7)
    return total


print("counter", make_counter())


def late_binding():
    def set_label():
        nonlocal label
        label = "set inside"

    label = "outer"
    set_label()
    return label


print(late_binding())


def two_levels():
    hits = []
    state = "start"

    def middle():
        def inner():
            nonlocal state
            state = state + ">inner"
            hits.append(state)

        inner()
        inner()

    middle()
    return [state, len(hits)]


result = two_levels()
print(result[0], result[1])
