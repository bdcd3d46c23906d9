# An assertion that nothing catches ends the program as other errors do.
def average(xs):
    assert len(xs) > 0, "average of no numbers"
    return sum(xs) / len(xs)


print(average([1, 2, 3]))
print(average([]))
