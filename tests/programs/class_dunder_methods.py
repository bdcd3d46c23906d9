# The methods with double underscores that Python's operations call: __init__ and __str__ as
# init and str are, __repr__ for repr() and the elements of printed lists, __eq__ for ==, !=,
# `in`, index and count, the orderings for <, sorting, min and max, __len__ for len() and truth,
# __getitem__ for indexing, __contains__ for `in`, __iter__ for loops.


class Money:
    def __init__(self, cents):
        self.cents = cents

    def __str__(self):
        return "$" + str(self.cents // 100) + "." + str(self.cents % 100).zfill(2)

    def __repr__(self):
        return "Money(" + str(self.cents) + ")"

    def __eq__(self, other):
        return isinstance(other, Money) and self.cents == other.cents

    def __lt__(self, other):
        return self.cents < other.cents


a = Money(250)
b = Money(99)
c = Money(250)
prices = [a, b, Money(1000)]
print(a, b, str(c), repr(a), prices)
print(f"{a} and {b!r}")
print(a == c, a != c, a == b, a == 250, 250 == a, a in prices, Money(99) in prices)
print(prices.index(Money(1000)), prices.count(Money(250)))
print(b < a, a > b, a < b, min(prices), max(prices), sorted(prices))
prices.sort()
print(prices)


class Deck:
    def __init__(self, cards):
        self.cards = cards

    def __len__(self):
        return len(self.cards)

    def __getitem__(self, i):
        return self.cards[i]

    def __contains__(self, card):
        return card in self.cards

    def __iter__(self):
        # Python's __iter__ gives an iterator, where the orvalite program gives the list.
        return iter(self.cards)


deck = Deck(["ace", "king", "queen"])
print(len(deck), deck[0], deck[-1], "king" in deck, "jack" in deck, "jack" not in deck)
for card in deck:
    print("card", card)
print(list(deck), sorted(deck), [deck[1]])
empty = Deck([])
if empty:
    print("not reached")
if not empty:
    print("an empty deck is false")
if deck:
    print("a full deck is true")


class Base:
    def __str__(self):
        return "base " + self.name()

    def name(self):
        return "plain"


class Derived(Base):
    def name(self):
        return "derived"


print(Base(), Derived(), [Derived()] == [Derived()])


class Bad:
    def __str__(self):
        return 42

    def __len__(self):
        return -1


try:
    print(str(Bad()))
except TypeError as e:
    print("TypeError:", e)
try:
    print(len(Bad()))
except ValueError as e:
    print("ValueError:", e)
try:
    print(Deck([]) < Deck([]))
except TypeError as e:
    print("TypeError:", e)
