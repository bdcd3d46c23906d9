# List methods on long lists: inserts and pops at the end and near it, count, index and remove
# of elements, reverse; each works in place on the one list.

def main():
    xs = []
    for i in range(60000):
        xs.insert(len(xs), i % 97)
    total = 0
    for i in range(4000000):
        xs.insert(len(xs) - 3, i)
        total = total + xs.pop(len(xs) - 1)
    hits = 0
    for v in range(97):
        hits = hits + xs.count(v) + xs.index(v)
    for v in range(30):
        xs.remove(v)
    xs.reverse()
    print(len(xs), total, hits, xs[0], xs[len(xs) - 1])

main()
