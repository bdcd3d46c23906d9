# Classes that inherit: methods and fields from the bases, overriding, super() along Python's
# method resolution order, a base's method called through its name, and isinstance/issubclass
# through the hierarchy.


class Shape:
    def __init__(self, name):
        self.name = name
        self.moves = 0

    def area(self):
        return 0

    def describe(self):
        return self.name + " of area " + str(self.area())

    def move(self):
        self.moves = self.moves + 1
        return self


class Square(Shape):
    def __init__(self, side):
        super().__init__("square")
        self.side = side

    def area(self):
        return self.side * self.side


class Cube(Square):
    def area(self):
        return 6 * super().area()

    def describe(self):
        return "cube: " + super().describe()


class Labelled(Square):
    def __init__(self, side, label):
        Square.__init__(self, side)
        self.label = label

    def describe(self):
        return self.label + ": " + Shape.describe(self)


shapes = [Shape("blob"), Square(3), Cube(2), Labelled(1, "tiny")]
for s in shapes:
    print(s.describe(), s.move().move().moves, s.name)


# A diamond: each super() goes on along the order of the instance's class, not of the class
# that defines the method.
class Base:
    def who(self):
        return "Base"

    def init(self):
        self.trail = ["Base"]


class Left(Base):
    def who(self):
        return "Left>" + super().who()

    def init(self):
        super().init()
        self.trail.append("Left")


class Right(Base):
    def who(self):
        return "Right>" + super().who()

    def init(self):
        super().init()
        self.trail.append("Right")


class Both(Left, Right):
    def who(self):
        return "Both>" + super().who()


b = Both()
b.init()
print(b.who(), b.trail, Left().who(), Right().who())


# Fields set by a base's constructor are fields of the instance like its own.
class Account:
    def __init__(self, owner):
        self.owner = owner
        self.balance = 0

    def deposit(self, amount):
        self.balance = self.balance + amount
        return self.balance


class Savings(Account):
    def __init__(self, owner, rate):
        super().__init__(owner)
        self.rate = rate

    def grow(self):
        return self.deposit(self.balance * self.rate // 100)


acct = Savings("ann", 10)
acct.deposit(200)
print(acct.grow(), acct.owner, acct.balance, acct.rate)

print(isinstance(Cube(1), Shape), isinstance(Square(1), Cube), isinstance(b, Right))
print(isinstance(b, Base), isinstance(3, Base), isinstance(acct, object))
print(issubclass(Both, Base), issubclass(Base, Both), issubclass(Cube, Cube), issubclass(Savings, Shape))
for value in [3, True, 2.5, "s", [1], {"k": 1}, None, acct, (1, 2)]:
    print(isinstance(value, int), isinstance(value, float), isinstance(value, str), isinstance(value, bool))
    print(isinstance(value, list), isinstance(value, dict), isinstance(value, Account), isinstance(value, tuple))
    print(isinstance(value, (int, str)), isinstance(value, (Shape, (Account, list))), isinstance(value, ()))
print(issubclass(bool, int), issubclass(int, bool), issubclass(KeyError, LookupError), issubclass(Savings, object))
print(issubclass(Cube, (Account, Shape)), issubclass(Cube, (Account, Both)), issubclass(tuple, object))
print(isinstance({1, 2}, set), isinstance({1: 2}, set), isinstance(set(), (list, set)))
for value in [acct, b, 3, "s", None, [1], (1,), {1: 2}, {3}, True, 2.5]:
    print(type(value).__name__, value.__class__.__name__)
