class Counter:
    def __init__(self, step):
        self.value = 0
        self.step = step

    def bump(self):
        self.value = self.value + self.step
        return self.value

    def get(self):
        return self.value

counters = [Counter(1), Counter(2), Counter(3)]
total = 0
for i in range(1000000):
    c = counters[i % 3]
    c.bump()
    total = total + c.get()
print(total, counters[0].get(), counters[2].get())
