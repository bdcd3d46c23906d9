# Text parsing with int() and float(): lines of numbers are made as text, split into fields and
# read back, with a bad field now and then caught as the ValueError it raises.

def make_lines(n):
    lines = []
    seed = 11
    for i in range(n):
        seed = (seed * 1103 + 12345) % 1000003
        tail = str(seed % 4096)
        if i % 50 == 0:
            tail = "f" + tail
        lines.append(str(seed) + " " + str(seed % 1000) + "." + str(seed % 97) + " " + str(-i) + " " + tail)
    return lines


def main():
    total = 0
    amount = 0.0
    bad = 0
    for line in make_lines(300000):
        fields = line.split(" ")
        total = total + int(fields[0]) + int(fields[2])
        amount = amount + float(fields[1])
        try:
            total = total + int(fields[3])
        except ValueError:
            bad = bad + 1
        total = total + int(fields[3], 16)
    print(total, int(amount * 100), bad)

main()
