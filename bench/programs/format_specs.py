# Interpolated strings with format specs and printf-style formatting, as a report is written.

def main():
    length = 0
    last = ""
    x = 0.5
    for i in range(200000):
        x = x * 1.0001 + 0.25
        row = f"{i:>7} {x:10.3f} {x:.2e} {i * 37:,} {'item':<6}|" + "v%s %5.2f %d%%" % (i, x, i % 100)
        length = length + len(row)
        last = row
    print(length, last)

main()
