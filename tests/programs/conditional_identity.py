# Conditional expressions evaluate one branch only; `is` asks for the same object; `not in` is
# the opposite of `in`.
calls = []

def noted(value):
    calls.append(value)
    return value

for n in [-2, 0, 7]:
    sign = "negative" if n < 0 else "zero" if n == 0 else "positive"
    print(n, sign, noted("yes") if n > 0 else noted("no"))
print(calls)

# The lowest precedence: the whole `or` is the condition, and arithmetic stays in its branch.
flag = False
print(1 + 1 if flag or True else 0, "list" if flag else [flag])

first = [1, 2]
second = [1, 2]
alias = first
nothing = None
print(first == second, first is second, first is alias, first is not second)
zero = 0
print(nothing is None, nothing is not None, zero is None, flag is None, flag is False)

def find(items, wanted):
    for item in items:
        if item == wanted:
            return item
    return None

found = find(["a", "b"], "c")
print("missing" if found is None else found)
print(3 not in [1, 2], "b" not in "abc", "k" not in {"k": 1}, not 3 in [3])
