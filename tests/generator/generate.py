#!/usr/bin/env python3
"""Writes a random orvalite program that the analyzer accepts, the same program for the same seed.

The program is built from the grammar: top-level constants and variables, enums, classes with
fields and methods, functions with (sometimes written) parameter and return types, and a main
that calls them. Statements and expressions are drawn with bounded depth, and every name read is
one the analyzer's scope rules have already defined at that point, so a rejection is a fault of
the compiler, not of the program.

Usage: generate.py SEED
"""

import random
import sys

MAX_DEPTH = 3

# Names that mean something to Go or to the generated program's own scaffolding, and names that
# differ only in case: each must still become a valid, distinct Go name.
TRICKY_NAMES = ["go", "func", "type", "var", "chan", "select", "defer", "package", "interface",
                "map", "nil", "string", "int64", "any", "error", "ctx", "err", "result", "fmt",
                "os", "runtime", "iota", "true", "false", "v", "r", "l", "f",
                "x_1", "_tmp", "goto", "fallthrough", "const", "struct_", "New",
                "Str", "orvaliteMain", "make", "new", "append", "cap", "copy", "panic",
                "recover", "close", "delete", "real", "imag", "complex", "uint8", "byte", "rune",
                "bool_", "float64", "self_", "args", "main_", "Print"]


class Scope:
    """The names readable at one point, mirroring the analyzer: a loop, handler, case or with
    body gets a scope of its own that ends with it; if and while bodies share their parent's."""

    def __init__(self, parent=None):
        self.parent = parent
        self.values = []  # plain variables (no assumption about their type)
        self.numbers = []  # variables that certainly hold an integer
        self.lists = []  # variables that certainly hold a list of integers
        self.objects = []  # (name, class) pairs

    def all(self, field):
        scope, names = self, []
        while scope:
            names.extend(getattr(scope, field))
            scope = scope.parent
        return names


class Program:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.lines = []
        self.counter = 0
        self.functions = []  # (name, parameter count)
        self.classes = []  # (name, init parameter count, fields, methods as (name, count))
        self.enums = []  # (name, members)
        self.constants = []

    def fresh(self, stem):
        self.counter += 1
        return f"{stem}{self.counter}"

    def variable_name(self, scope):
        """A new plain variable: usually numbered, sometimes one of the tricky names not yet
        readable here."""
        if self.chance(0.25):
            taken = set(scope.all("values")) | set(self.constants)
            free = [n for n in TRICKY_NAMES if n not in taken]
            if free:
                return self.rng.choice(free)
        return self.fresh("n")

    def chance(self, p):
        return self.rng.random() < p

    def emit(self, indent, text):
        self.lines.append("    " * indent + text)

    # Expressions -------------------------------------------------------------------------

    def number(self, scope, depth=0):
        """An expression that evaluates to an integer (or would, before any runtime error)."""
        r = self.rng
        choices = ["literal", "literal"]
        if scope.all("numbers"):
            choices += ["variable"] * 3
        if self.constants:
            choices.append("constant")
        if depth < MAX_DEPTH:
            choices += ["binary", "binary", "negate", "len", "call", "abs", "grouped",
                        "conditional", "generator", "lambda"]
            if scope.all("lists"):
                choices.append("index")
            if self.enums:
                choices.append("enum")
            if scope.all("objects"):
                choices.append("field")
        kind = r.choice(choices)
        if kind == "literal":
            return r.choice(["0", "1", "2", "3", "7", "10", "42", "255", "1000", "9000000000",
                             "0xff", "0XA", "0o17", "0b101", "0B1_1", "1_000", "9_000_000_000",
                             "0x_7fff_ffff"])
        if kind == "variable":
            return r.choice(scope.all("numbers"))
        if kind == "constant":
            return r.choice(self.constants)
        if kind == "binary":
            op = r.choice(["+", "-", "*", "//", "%", "+", "-", "&", "|", "^", "<<", ">>"])
            right = self.number(scope, depth + 1)
            if op in ("//", "%"):
                right = f"({right} * 0 + {r.randint(1, 9)})"
            elif op in ("<<", ">>"):
                # A small count, never negative.
                right = f"({right} * 0 + {r.randint(0, 5)})"
            return f"{self.number(scope, depth + 1)} {op} {right}"
        if kind == "negate":
            return f"{r.choice(['-', '-', '~'])}{self.number(scope, depth + 1)}"
        if kind == "grouped":
            return f"({self.number(scope, depth + 1)})"
        if kind == "generator":
            inner, clauses = self.clauses(scope, depth + 1)
            return f"sum({self.number(inner, depth + 1)} {clauses})"
        if kind == "lambda":
            inner = Scope(scope)
            params = [self.fresh("a") for _ in range(r.randint(0, 2))]
            inner.numbers.extend(params)
            inner.values.extend(params)
            arguments = ", ".join(self.number(scope, depth + 1) for _ in params)
            return f"(lambda {', '.join(params)}: {self.number(inner, depth + 1)})({arguments})"
        if kind == "conditional":
            return (f"({self.number(scope, depth + 1)} if {self.comparison(scope, depth + 1)} "
                    f"else {self.number(scope, depth + 1)})")
        if kind == "len":
            return f"len({self.any_list(scope, depth + 1)})"
        if kind == "abs":
            return f"abs({self.number(scope, depth + 1)})"
        if kind == "index":
            return f"{r.choice(scope.all('lists'))}[0]"
        if kind == "enum":
            name, members = r.choice(self.enums)
            return f"{name}.{r.choice(members)}"
        if kind == "field":
            obj, cls = r.choice(scope.all("objects"))
            return f"{obj}.{r.choice(self.class_named(cls)[2])}"
        return self.call(scope, depth + 1)

    def text(self, scope, depth=0):
        r = self.rng
        kind = r.choice(["literal", "literal", "concat", "str", "fstring", "method", "join",
                         "slice"])
        if depth >= MAX_DEPTH:
            kind = "literal"
        if kind == "literal":
            return r.choice(['"a"', '"hello world"', "'it\\'s'", '"é ü ß"', '""', '"tab\\there"',
                             '"x\\ny"', '"back\\\\slash"', '"quote\\"d"'])
        if kind == "concat":
            return f"{self.text(scope, depth + 1)} + {self.text(scope, depth + 1)}"
        if kind == "str":
            return f"str({self.value(scope, depth + 1)})"
        if kind == "method":
            method = r.choice(["upper()", "lower()", "strip()", "title()", "replace(\"a\", \"b\")",
                               "center(9)", "pad_left(4)", "slugify()", "reverse()"])
            return f"{self.text(scope, depth + 1)}.{method}"
        if kind == "join":
            return f"\", \".join([{self.text(scope, depth + 1)}, {self.text(scope, depth + 1)}])"
        if kind == "slice":
            return f"{self.text(scope, depth + 1)}{self.slice(scope, depth + 1)}"
        parts = []
        for _ in range(r.randint(1, 3)):
            piece = r.choice(["plain", "value", "number"])
            if piece == "plain":
                parts.append(r.choice(["n=", " ", "é", "{{", "}}", "-", "\\t"]))
            elif piece == "value" and scope.all("values"):
                parts.append("{" + r.choice(scope.all("values")) + "}")
            else:
                spec = r.choice(["", "", ":5", ":>6", ":<4", ":03d", ":.2f"])
                parts.append("{" + self.number(scope, depth + 1) + spec + "}")
        return 'f"' + "".join(parts) + '"'

    def condition(self, scope, depth=0):
        r = self.rng
        kind = r.choice(["compare", "compare", "bool", "and", "not", "in", "truthy", "is",
                         "not_in"])
        if depth >= MAX_DEPTH:
            kind = "compare"
        if kind == "compare":
            text = self.number(scope, depth + 1)
            # Sometimes a chain: `a < b <= c`.
            for _ in range(1 if self.chance(0.7) else r.randint(2, 3)):
                op = r.choice(["==", "!=", "<", "<=", ">", ">="])
                text += f" {op} {self.number(scope, depth + 1)}"
            return text
        if kind == "bool":
            return r.choice(["True", "False"])
        if kind == "and":
            op = r.choice(["and", "or"])
            return f"{self.condition(scope, depth + 1)} {op} {self.condition(scope, depth + 1)}"
        if kind == "not":
            return f"not {self.condition(scope, depth + 1)}"
        if kind == "in":
            return f"{self.number(scope, depth + 1)} in {self.any_list(scope, depth + 1)}"
        if kind == "not_in":
            return f"{self.number(scope, depth + 1)} not in {self.any_list(scope, depth + 1)}"
        if kind == "is":
            return f"{self.value(scope, depth + 1)} {r.choice(['is', 'is not'])} None"
        return f"bool({self.value(scope, depth + 1)})"

    def comparison(self, scope, depth):
        """A comparison of numbers. A number may stand in an f-string's placeholder, where a
        string literal of the same quotes cannot, so the conditions inside one compare numbers."""
        op = self.rng.choice(["==", "!=", "<", ">="])
        return f"{self.number(scope, depth)} {op} {self.number(scope, depth)}"

    def clauses(self, scope, depth):
        """The `for` clauses of a comprehension over lists of ints, and the scope of their
        variables, which a variable of the same name outside does not see."""
        r = self.rng
        inner = Scope(scope)
        parts = []
        for _ in range(r.randint(1, 2)):
            name = self.fresh("c") if self.chance(0.7) else r.choice(scope.all("values") or ["c"])
            parts.append(f"for {name} in {self.any_list(inner, MAX_DEPTH)}")
            inner = Scope(inner)
            inner.numbers.append(name)
            inner.values.append(name)
            if self.chance(0.4):
                parts.append(f"if {self.comparison(inner, depth + 1)}")
        return inner, " ".join(parts)

    def slice(self, scope, depth):
        """The brackets of a slice: each bound left out or a number, the step never zero."""
        r = self.rng
        bounds = [self.number(scope, MAX_DEPTH) if self.chance(0.5) else "" for _ in range(2)]
        step = r.choice(["", "", "1", "-1", "2", "-3"])
        return f"[{bounds[0]}:{bounds[1]}{':' + step if step else ''}]"

    def any_list(self, scope, depth=0):
        r = self.rng
        if scope.all("lists") and self.chance(0.6):
            return r.choice(scope.all("lists"))
        if depth >= MAX_DEPTH or self.chance(0.3):
            return r.choice(["[]", "[1, 2, 3]", "[0]"])
        if self.chance(0.15):
            return f"{self.any_list(scope, depth + 1)}{self.slice(scope, depth + 1)}"
        if self.chance(0.15):
            inner, clauses = self.clauses(scope, depth + 1)
            return f"[{self.number(inner, depth + 1)} {clauses}]"
        items = [self.number(scope, depth + 1) for _ in range(r.randint(0, 3))]
        return "[" + ", ".join(items) + "]"

    def value(self, scope, depth=0):
        """An expression of any kind."""
        r = self.rng
        choices = ["number", "number", "text", "condition", "list", "float", "none"]
        if scope.all("values"):
            choices += ["variable", "variable"]
        if depth < MAX_DEPTH:
            choices += ["dict", "call", "tuple"]
            if scope.all("objects"):
                choices.append("object")
        kind = r.choice(choices)
        if kind == "number":
            return self.number(scope, depth)
        if kind == "text":
            return self.text(scope, depth)
        if kind == "condition":
            return self.condition(scope, depth)
        if kind == "list":
            return self.any_list(scope, depth)
        if kind == "float":
            return r.choice(["0.5", "2.25", "1000.0", "3.0", "-0.125", "1e-3", "2.5E2", "1_0.5",
                             "6.02e+23", "1E5"])
        if kind == "none":
            return "None"
        if kind == "variable":
            return r.choice(scope.all("values"))
        if kind == "dict":
            pairs = [f"{self.text(scope, MAX_DEPTH)}: {self.value(scope, depth + 1)}"
                     for _ in range(r.randint(0, 2))]
            return "{" + ", ".join(pairs) + "}"
        if kind == "object":
            return r.choice(scope.all("objects"))[0]
        if kind == "tuple":
            items = [self.value(scope, depth + 1) for _ in range(r.randint(0, 3))]
            return "(" + ", ".join(items) + ("," if len(items) == 1 else "") + ")"
        return self.call(scope, depth + 1)

    def call(self, scope, depth):
        r = self.rng
        if not self.functions:
            return f"max({self.number(scope, depth)}, {self.number(scope, depth)})"
        name, count = r.choice(self.functions)
        return f"{name}({', '.join(self.number(scope, depth + 1) for _ in range(count))})"

    def class_named(self, name):
        return next(c for c in self.classes if c[0] == name)

    # Statements --------------------------------------------------------------------------

    def block(self, scope, indent, depth, in_loop, in_function, count=None):
        for _ in range(count if count is not None else self.rng.randint(1, 4)):
            self.statement(scope, indent, depth, in_loop, in_function)

    def statement(self, scope, indent, depth, in_loop, in_function):
        r = self.rng
        choices = ["assign", "assign", "print", "print", "list", "append", "pass", "assert"]
        if depth < MAX_DEPTH:
            choices += ["if", "for", "while", "try", "match", "match_list", "with_context"]
            if self.classes:
                choices.append("object")
        if in_loop:
            choices += ["break", "continue"]
        if in_function:
            choices.append("return")
        if scope.all("objects"):
            choices += ["set_field", "method"]
        if self.functions:
            choices += ["call", "task"]
        if in_function and depth < MAX_DEPTH:
            choices += ["nested_def", "dict", "set", "text_var", "file", "float_var", "enumerate",
                        "kind_context", "import", "global", "nonlocal"]
            if self.classes:
                choices.append("objects")
        if scope.all("lists"):
            choices.append("element")
        choices.append("unpack")
        kind = r.choice(choices)
        if kind == "assign":
            name = r.choice(scope.all("numbers")) if scope.all("numbers") and self.chance(0.4) \
                else self.variable_name(scope)
            written = ": int" if self.chance(0.2) else ""
            value = self.number(scope)
            if self.chance(0.1):
                # A backslash joins the line with the next.
                value = f"{self.number(scope)} + \\\n{'    ' * (indent + 1)}{value}"
            if name in scope.all("numbers") and not written and self.chance(0.3):
                # An augmented assignment reads the variable it updates.
                self.emit(indent, f"{name} {r.choice(['+=', '-=', '*=', '|=', '^='])} {value}")
            else:
                self.emit(indent, f"{name}{written} = {value}")
            if name not in scope.all("numbers"):
                scope.numbers.append(name)
                scope.values.append(name)
        elif kind == "print":
            args = [self.value(scope) for _ in range(r.randint(0, 3))]
            if len(args) > 1 and self.chance(0.3):
                # Inside the brackets the arguments go on over lines, with a comment and a blank
                # line between them.
                gap = r.choice([",\n", ",  # next\n", ",\n\n"])
                self.emit(indent, "print(" + (gap + "    " * indent + "      ").join(args) + ")")
            else:
                self.emit(indent, f"print({', '.join(args)})")
        elif kind == "list":
            name = self.fresh("items")
            self.emit(indent, f"{name} = {self.any_list(scope)}")
            scope.lists.append(name)
            scope.values.append(name)
        elif kind == "append":
            if scope.all("lists"):
                self.emit(indent, f"{r.choice(scope.all('lists'))}.append({self.number(scope)})")
            else:
                self.emit(indent, f"print({self.text(scope)})")
        elif kind == "element":
            target = r.choice(scope.all("lists"))
            index = r.choice([f"({self.number(scope)}) % len({target})",
                              f"-1 - ({self.number(scope)}) % len({target})", "0", "-1"])
            self.emit(indent, f"if len({target}) > 0:")
            if self.chance(0.3):
                # The target of an augmented assignment calls nothing.
                self.emit(indent + 1, f"{target}[{r.choice(['0', '-1'])}] += {self.number(scope)}")
            else:
                self.emit(indent + 1, f"{target}[{index}] = {self.number(scope)}")
        elif kind == "if":
            self.emit(indent, f"if {self.condition(scope)}:")
            self.block(scope, indent + 1, depth + 1, in_loop, in_function)
            for _ in range(r.randint(0, 2)):
                self.emit(indent, f"elif {self.condition(scope)}:")
                self.block(scope, indent + 1, depth + 1, in_loop, in_function)
            if self.chance(0.5):
                self.emit(indent, "else:")
                self.block(scope, indent + 1, depth + 1, in_loop, in_function)
        elif kind == "for":
            var = self.fresh("i")
            iterable = r.choice([f"range({r.randint(0, 4)})", f"range(1, {r.randint(2, 6)}, 2)",
                                 self.any_list(scope)])
            self.emit(indent, f"for {var} in {iterable}:")
            inner = Scope(scope)
            inner.numbers.append(var)
            inner.values.append(var)
            self.block(inner, indent + 1, depth + 1, True, in_function)
            self.loop_else(scope, indent, depth, in_loop, in_function)
        elif kind == "while":
            counter = self.fresh("w")
            self.emit(indent, f"{counter} = 0")
            scope.numbers.append(counter)
            scope.values.append(counter)
            self.emit(indent, f"while {counter} < {r.randint(1, 4)}:")
            self.emit(indent + 1, f"{counter} = {counter} + 1")
            self.block(scope, indent + 1, depth + 1, True, in_function)
            self.loop_else(scope, indent, depth, in_loop, in_function)
        elif kind == "try":
            self.emit(indent, "try:")
            self.block(scope, indent + 1, depth + 1, in_loop, in_function)
            if self.chance(0.5):
                self.emit(indent + 1, f"raise {r.choice(['ValueError', 'KeyError', 'RuntimeError'])}"
                          f"({self.text(scope)})")
            for _ in range(r.randint(0, 2)):
                handler = Scope(scope)
                form = r.choice(["bare", "kind", "named"])
                if form == "bare":
                    self.emit(indent, "except:")
                elif form == "kind":
                    self.emit(indent, f"except {r.choice(['ValueError', 'ZeroDivisionError'])}:")
                else:
                    name = self.fresh("err")
                    self.emit(indent, f"except {r.choice(['ValueError', 'Exception'])} as {name}:")
                    handler.values.append(name)
                self.block(handler, indent + 1, depth + 1, in_loop, in_function)
            if self.chance(0.3):
                self.emit(indent, "else:")
                self.block(scope, indent + 1, depth + 1, in_loop, in_function)
            if self.chance(0.4):
                self.emit(indent, "finally:")
                self.block(scope, indent + 1, depth + 1, in_loop, in_function)
        elif kind == "match":
            self.emit(indent, f"match {self.number(scope)}:")
            for literal in r.sample(["0", "1", "2", "-1", "42", "3 | 4", "5 | -5 | 6"],
                                    r.randint(1, 3)):
                self.emit(indent + 1, f"case {literal}:")
                self.block(Scope(scope), indent + 2, depth + 1, in_loop, in_function)
            if self.chance(0.3):
                guarded = Scope(scope)
                name = self.fresh("m")
                guarded.numbers.append(name)
                guarded.values.append(name)
                pattern = f"int({name})" if self.chance(0.5) else name
                self.emit(indent + 1, f"case {pattern} if {self.condition(guarded, 1)}:")
                self.block(guarded, indent + 2, depth + 1, in_loop, in_function)
            if self.chance(0.5):
                guard = f" if {self.condition(scope, 1)}" if self.chance(0.3) else ""
                self.emit(indent + 1, f"case _{guard}:")
                self.block(Scope(scope), indent + 2, depth + 1, in_loop, in_function)
            elif self.chance(0.5):
                captured = Scope(scope)
                name = self.fresh("m")
                captured.values.append(name)
                self.emit(indent + 1, f"case {name}:")
                self.block(captured, indent + 2, depth + 1, in_loop, in_function)
        elif kind == "match_list":
            self.match_list(scope, indent, depth, in_loop, in_function)
        elif kind == "pass":
            self.emit(indent, "pass")
        elif kind == "assert":
            message = f", {self.text(scope)}" if self.chance(0.6) else ""
            if self.chance(0.5):
                self.emit(indent, f"assert {self.condition(scope)}{message}")
            else:
                caught = self.fresh("failed")
                self.emit(indent, "try:")
                self.emit(indent + 1, f"assert {self.condition(scope)}{message}")
                self.emit(indent, f"except AssertionError as {caught}:")
                self.emit(indent + 1, f"print({caught})")
        elif kind == "global":
            # A top-level variable that only this function binds.
            name = self.fresh("shared")
            self.emit(indent, f"global {name}")
            self.emit(indent, f"{name} = {self.number(scope)}")
            scope.numbers.append(name)
            scope.values.append(name)
        elif kind == "nonlocal":
            # A nested function that changes a variable of the function around it.
            total, name = self.fresh("total"), self.fresh("add")
            self.emit(indent, f"{total} = {self.number(scope)}")
            self.emit(indent, f"def {name}(q):")
            self.emit(indent + 1, f"nonlocal {total}")
            self.emit(indent + 1, f"{total} = {total} + q")
            self.emit(indent, f"{name}({self.number(scope)})")
            self.emit(indent, f"print({total})")
            scope.numbers.append(total)
            scope.values.append(total)
        elif kind == "with_context":
            self.emit(indent, f"$ {self.text(scope, MAX_DEPTH)}")
            self.statement(scope, indent, MAX_DEPTH, in_loop, in_function)
        elif kind == "object":
            cls, count, _, _ = r.choice(self.classes)
            name = self.fresh("obj")
            args = ", ".join(self.number(scope) for _ in range(count))
            self.emit(indent, f"{name} = {cls}({args})")
            scope.objects.append((name, cls))
            scope.values.append(name)
        elif kind == "set_field":
            obj, cls = r.choice(scope.all("objects"))
            self.emit(indent, f"{obj}.{r.choice(self.class_named(cls)[2])} "
                              f"{r.choice(['=', '=', '+=', '-='])} {self.number(scope)}")
        elif kind == "method":
            obj, cls = r.choice(scope.all("objects"))
            methods = self.class_named(cls)[3]
            if methods:
                method, count = r.choice(methods)
                args = ", ".join(self.number(scope) for _ in range(count))
                call = f"{obj}.{method}({args})"
            else:
                call = f"print({obj})"
            self.emit(indent, call if self.chance(0.5) else f"print({call})")
        elif kind == "call":
            self.emit(indent, self.call(scope, 0))
        elif kind == "task":
            name = self.fresh("task")
            self.emit(indent, f"{name} = orv {self.call(scope, 1)}")
            self.emit(indent, f"print(await {name})")
        elif kind == "nested_def":
            # A function inside a function, called where it is visible; its body reads only its
            # parameter and itself, so that the values it sees do not depend on when it runs.
            name = self.fresh("inner")
            self.emit(indent, f"def {name}(q):")
            self.emit(indent + 1, "if q > 0 and q < 4:")
            self.emit(indent + 2, f"return {name}(q - 1) + 1")
            self.emit(indent + 1, "return q")
            self.emit(indent, f"print({name}({self.number(scope)}))")
        elif kind == "dict":
            name = self.fresh("table")
            # Keys of several kinds: an int key may equal a float or bool one, and is never
            # the string of its digits.
            number_key = self.number(scope)
            self.emit(indent, f"{name} = {{\"a\": {self.number(scope)}, \"b\": {self.value(scope)}, "
                      f"{number_key}: {self.value(scope)}, {r.choice(['1.0', 'True', 'None', '2.5'])}: "
                      f"{self.value(scope)}}}")
            if self.chance(0.5):
                key = self.number(scope) if self.chance(0.5) else self.text(scope, MAX_DEPTH)
                self.emit(indent, f"{name}[{key}] = {self.value(scope)}")
            self.emit(indent, f"print({name}[\"a\"], {name}.get(\"z\", 0), len({name}), "
                      f"\"a\" in {name}, {name}.keys())")
            self.emit(indent, f"{name}.set({self.number(scope)}, {self.text(scope)})")
            self.emit(indent, f"print({name}.pop(\"b\"), {name}.setdefault({number_key}, 0), "
                      f"{name}.popitem(), {name}, {name} == {name}.copy())")
            var = self.fresh("key")
            self.emit(indent, f"for {var} in {name}:")
            self.emit(indent + 1, f"print({var}, {name}[{var}])")
            scope.values.append(name)
        elif kind == "set":
            name = self.fresh("members")
            other = r.choice(["1.0", "True", "None", '"a"', "(1, 2)"])
            self.emit(indent, f"{name} = {{{self.number(scope)}, {self.number(scope)}, {other}}}")
            self.emit(indent, f"{name}.add({self.number(scope)})")
            self.emit(indent, f"{name}.discard({self.number(scope)})")
            self.emit(indent, f"print({name}, len({name}), {self.number(scope)} in {name}, "
                      f"{name} - set({self.any_list(scope)}), {name}.union({self.any_list(scope)}), "
                      f"{name} <= {name}.copy(), sorted(set({self.any_list(scope)})), "
                      f"{name} & {name}.copy() | set({self.any_list(scope)}) ^ {{{self.number(scope)}}})")
            scope.values.append(name)
        elif kind == "text_var":
            name = self.variable_name(scope)
            self.emit(indent, f"{name} = {self.text(scope)}")
            scope.values.append(name)
            self.emit(indent, r.choice([f"print({name}.upper(), len({name}), {name}.split())",
                                        f"print({name}.count(\"a\"), {name}.find(\"l\"), {name}.startswith(\"h\"))",
                                        f"print(\"a\" in {name}, {name} + \"!\", {name} * 2)"]))
            var = self.fresh("ch")
            self.emit(indent, f"for {var} in {name}:")
            self.emit(indent + 1, f"print({var})")
        elif kind == "float_var":
            name = self.variable_name(scope)
            self.emit(indent, f"{name}: float = {self.number(scope)} / {r.randint(1, 9)} ** 2")
            scope.values.append(name)
        elif kind == "file":
            handle = self.fresh("fh")
            self.emit(indent, f"with open(\".orvtest_{handle}.txt\", \"w\") as {handle}:")
            self.emit(indent + 1, f"{handle}.write({self.text(scope)})")
            inner = Scope(scope)
            inner.values.append(handle)
            self.block(inner, indent + 1, depth + 1, in_loop, in_function, r.randint(0, 1))
        elif kind == "enumerate":
            inner = Scope(scope)
            if self.chance(0.5):
                pair = self.fresh("pair")
                self.emit(indent, f"for {pair} in enumerate({self.any_list(scope)}):")
                inner.values.append(pair)
                self.emit(indent + 1, f"print({pair}[0], {pair}[1])")
            else:
                # Unpacked: the halves of enumerate's or zip's pairs, or nested tuples.
                index, element, other = self.fresh("at"), self.fresh("elem"), self.fresh("elem")
                iterable = r.choice([f"enumerate({self.any_list(scope)})",
                                     f"zip({self.any_list(scope)}, {self.any_list(scope)})"])
                if self.chance(0.3):
                    self.emit(indent, f"for {index}, ({element}, {other}) in "
                              f"enumerate(zip({self.any_list(scope)}, {self.any_list(scope)})):")
                    inner.numbers.append(other)
                    inner.values.append(other)
                else:
                    self.emit(indent, f"for {index}, {element} in {iterable}:")
                for name in (index, element):
                    inner.numbers.append(name)
                    inner.values.append(name)
                self.emit(indent + 1, f"print({index}, {element})")
            self.block(inner, indent + 1, depth + 1, True, in_function, r.randint(0, 2))
        elif kind == "unpack":
            numbers = scope.all("numbers")
            if len(numbers) >= 2 and self.chance(0.4):
                a, b = r.sample(numbers, 2)
                self.emit(indent, f"{a}, {b} = {b}, {a}")
            elif self.chance(0.5):
                first, rest = self.variable_name(scope), self.fresh("rest")
                items = ", ".join(self.number(scope) for _ in range(r.randint(1, 3)))
                self.emit(indent, f"{first}, *{rest} = [{items}]")
                for name, field in ((first, "numbers"), (rest, "lists")):
                    if name not in scope.all(field):
                        getattr(scope, field).append(name)
                        scope.values.append(name)
            else:
                a, b = self.variable_name(scope), self.fresh("half")
                if b == a:
                    b = self.fresh("half")
                value = r.choice([f"{self.number(scope)}, {self.number(scope)}",
                                  f"divmod({self.number(scope)}, {r.randint(1, 9)})",
                                  f"({self.number(scope)}, {self.number(scope)})"])
                self.emit(indent, f"{a}, {b} = {value}")
                for name in (a, b):
                    if name not in scope.all("numbers"):
                        scope.numbers.append(name)
                        scope.values.append(name)
        elif kind == "objects":
            cls, count, fields, _ = r.choice(self.classes)
            group = self.fresh("group")
            args = ", ".join(self.number(scope) for _ in range(count))
            self.emit(indent, f"{group} = [{cls}({args}), {cls}({args})]")
            item = self.fresh("item")
            self.emit(indent, f"for {item} in {group}:")
            self.emit(indent + 1, f"{item}.{r.choice(fields)} = {self.number(scope)}")
            self.emit(indent + 1, f"print({item}, {item}.{r.choice(fields)})")
            scope.values.append(group)
        elif kind == "kind_context":
            self.emit(indent, f"$({r.choice(['ValueError', 'OSError', 'KeyError'])}, "
                              f"{self.text(scope, MAX_DEPTH)})")
            self.statement(scope, indent, MAX_DEPTH, in_loop, in_function)
        elif kind == "import":
            module = self.fresh("module")
            if self.chance(0.5):
                # A module that does not exist may be imported only where a try catches the
                # failure, as a program testing for an optional module does.
                self.emit(indent, "try:")
                self.emit(indent + 1, r.choice([f"import {module}", f"import {module} as alias_{module}",
                                                f"from {module} import a_{module}, b_{module}"]))
                self.emit(indent, f"except {r.choice(['ImportError', 'ModuleNotFoundError', 'Exception'])}:")
                self.emit(indent + 1, "pass")
            else:
                # The modules whose names no variable of the program takes (a tricky name such
                # as `os` may be one).
                real = r.choice([m for m in ["math", "random", "string", "textwrap", "re", "json",
                                             "os", "sys"] if m not in TRICKY_NAMES])
                self.emit(indent, r.choice([f"import {real}", f"import {real} as alias_{module}"]))
        elif kind == "break":
            self.emit(indent, "break")
        elif kind == "continue":
            self.emit(indent, "continue")
        elif kind == "return":
            self.emit(indent, f"return {self.number(scope)}" if self.chance(0.8) else "return")

    def loop_else(self, scope, indent, depth, in_loop, in_function):
        """Sometimes an else block after a loop; it is not inside the loop."""
        if self.chance(0.3):
            self.emit(indent, "else:")
            self.block(scope, indent + 1, depth + 1, in_loop, in_function)

    def match_list(self, scope, indent, depth, in_loop, in_function):
        """A match of a list of integers by sequence patterns, or of an object by a class
        pattern."""
        r = self.rng
        objects = scope.all("objects")
        if objects and self.chance(0.3):
            obj, cls = r.choice(objects)
            fields = self.class_named(cls)[2]
            self.emit(indent, f"match {obj}:")
            captured = Scope(scope)
            name = self.fresh("m")
            captured.values.append(name)
            if len(fields) > 1:
                tested, bound = r.sample(fields, 2)
                attributes = f"{tested}=0 | 1, {bound}={name}"
            else:
                attributes = f"{fields[0]}={name}"
            self.emit(indent + 1, f"case {cls}({attributes}):")
            self.block(captured, indent + 2, depth + 1, in_loop, in_function)
            self.emit(indent + 1, f"case {cls}():")
            self.block(Scope(scope), indent + 2, depth + 1, in_loop, in_function)
            return
        self.emit(indent, f"match {self.any_list(scope)}:")
        forms = r.sample(["empty", "one", "pair", "star", "as"], r.randint(1, 3))
        for form in forms:
            inner = Scope(scope)
            first, second = self.fresh("m"), self.fresh("m")
            if form == "empty":
                self.emit(indent + 1, "case []:")
            elif form == "one":
                self.emit(indent + 1, f"case [{first}]:")
                inner.numbers.append(first)
            elif form == "pair":
                self.emit(indent + 1, f"case [{first}, {second}] if {first} < {second}:")
                inner.numbers += [first, second]
            elif form == "star":
                self.emit(indent + 1, f"case [{first}, *{second}]:")
                inner.numbers.append(first)
                inner.lists.append(second)
                inner.values.append(second)
            else:
                self.emit(indent + 1, f"case [0 | 1, *_] as {first}:")
                inner.lists.append(first)
            inner.values += [name for name in inner.numbers]
            self.block(inner, indent + 2, depth + 1, in_loop, in_function)
        if self.chance(0.5):
            self.emit(indent + 1, "case _:")
            self.block(Scope(scope), indent + 2, depth + 1, in_loop, in_function)

    # Declarations ------------------------------------------------------------------------

    def function(self):
        r = self.rng
        name = self.fresh("f")
        count = r.randint(0, 3)
        scope = Scope(self.globals)
        params = []
        for i in range(count):
            param = r.choice(TRICKY_NAMES) if self.chance(0.2) else f"p{i}"
            if param in scope.all("values"):
                param = f"p{i}"
            written = r.choice([": int", ": list[int]", ": dict[str, int]", ""])
            params.append(param + (written if self.chance(0.3) else ""))
            scope.numbers.append(param)
            scope.values.append(param)
        result = " -> int" if self.chance(0.3) else ""
        keyword = r.choice(["def", "def", "fn", "async def"])
        self.emit(0, f"{keyword} {name}({', '.join(params)}){result}:")
        recursive = count and self.chance(0.3)
        if recursive:
            # The countdown is copied before the body, which may assign the parameter.
            countdown = self.fresh("countdown")
            self.emit(1, f"{countdown} = {params[0].split(':')[0]}")
        self.block(scope, 1, 1, False, True)
        if recursive:
            # Recursion that ends: the first argument counts down to zero.
            self.emit(1, f"if {countdown} > 0 and {countdown} < 5:")
            rest = "".join(", 0" for _ in range(count - 1))
            self.emit(2, f"return {name}({countdown} - 1{rest}) + 1")
        self.emit(1, f"return {self.number(scope)}")
        self.emit(0, "")
        # Registered afterwards so that other calls never recurse without end.
        self.functions.append((name, count))

    def klass(self):
        r = self.rng
        name = "C" + self.fresh("lass")
        # Sometimes a class inherits from an earlier one: its fields and methods, and a
        # constructor that runs the base's through super().
        base = r.choice(self.classes) if self.classes and self.chance(0.4) else None
        own_fields = [f"field{i}" for i in range(r.randint(1, 3))]
        if base:
            own_fields = [f"{name.lower()}_{field}" for field in own_fields]
        fields = (base[2] if base else []) + own_fields
        count = r.randint(0, 2)
        params = ["self"] + [f"a{i}" for i in range(count)]
        self.emit(0, f"class {name}({base[0]}):" if base else f"class {name}:")
        self.emit(1, f"def {r.choice(['init', '__init__'])}({', '.join(params)}):")
        init_scope = Scope(self.globals)
        init_scope.numbers.extend(params[1:])
        init_scope.values.extend(params[1:])
        if base:
            base_args = ", ".join(self.number(init_scope) for _ in range(base[1]))
            self.emit(2, f"super().{r.choice(['init', '__init__'])}({base_args})")
        for field in own_fields:
            self.emit(2, f"self.{field} = {self.number(init_scope)}")
        methods = []
        if base:
            for method, method_count in base[3]:
                if not self.chance(0.5):
                    methods.append((method, method_count))
                    continue
                # An override that adds to what the base's method gives.
                args = [f"b{i}" for i in range(method_count)]
                self.emit(0, "")
                self.emit(1, f"def {method}({', '.join(['self'] + args)}):")
                self.emit(2, f"return super().{method}({', '.join(args)}) + self.{r.choice(fields)}")
                methods.append((method, method_count))
        for _ in range(r.randint(0, 2)):
            method = self.fresh("m")
            method_count = r.randint(0, 2)
            scope = Scope(self.globals)
            args = [f"b{i}" for i in range(method_count)]
            scope.numbers.extend(args)
            scope.values.extend(args)
            self.emit(0, "")
            self.emit(1, f"def {method}({', '.join(['self'] + args)}):")
            self.block(scope, 2, 2, False, True, r.randint(0, 2))
            field = r.choice(fields)
            self.emit(2, f"self.{field} = self.{field} + {self.number(scope)}")
            if methods and self.chance(0.5):
                # An earlier method, through self: never a cycle.
                other, other_count = r.choice(methods)
                other_args = ", ".join(self.number(scope) for _ in range(other_count))
                self.emit(2, f"return self.{other}({other_args}) + self.{field}")
            else:
                self.emit(2, f"return self.{field}")
            methods.append((method, method_count))
        if self.chance(0.4):
            self.emit(0, "")
            self.emit(1, f"def {r.choice(['str', '__str__', '__repr__'])}(self):")
            self.emit(2, f'return f"<{name} {{self.{fields[0]}}}>"')
        if self.chance(0.3):
            self.emit(0, "")
            self.emit(1, "def __eq__(self, other):")
            self.emit(2, f"return isinstance(other, {name}) and self.{fields[0]} == other.{fields[0]}")
        if self.chance(0.3):
            self.emit(0, "")
            self.emit(1, "def __len__(self):")
            self.emit(2, f"return abs(self.{fields[0]}) % 5")
        self.emit(0, "")
        self.classes.append((name, count, fields, methods))

    def enum(self):
        r = self.rng
        name = "E" + self.fresh("num")
        members = [f"M{i}" for i in range(r.randint(1, 4))]
        if self.chance(0.5):
            self.emit(0, f"enum {name}:")
            for member in members:
                self.emit(1, member)
        else:
            self.emit(0, f"enum {name}: " + ", ".join(f"{m} = {i * 10}" for i, m in
                                                       enumerate(members)))
        self.emit(0, "")
        self.enums.append((name, members))

    def build(self):
        r = self.rng
        self.globals = Scope()
        self.emit(0, f"# generated program")
        for _ in range(r.randint(0, 2)):
            constant = "K" + self.fresh("_")
            self.emit(0, f"{constant} = {r.randint(0, 99)}")
            self.constants.append(constant)
        for _ in range(r.randint(0, 2)):
            name = self.variable_name(self.globals)
            self.emit(0, f"{name} = {self.number(self.globals)}")
            self.globals.numbers.append(name)
            self.globals.values.append(name)
        if self.chance(0.2):
            self.emit(0, f"protocol P{self.fresh('roto')}:")
            self.emit(1, "def area(self) -> float")
            self.emit(1, "def name(self, long: bool) -> str")
            self.emit(0, "")
        for _ in range(r.randint(0, 2)):
            self.enum()
        for _ in range(r.randint(0, 2)):
            self.klass()
        for _ in range(r.randint(0, 3)):
            self.function()
        if self.chance(0.3):
            self.block(Scope(self.globals), 0, 2, False, False, 2)
            self.emit(0, "")
        self.emit(0, "def main():")
        self.block(Scope(self.globals), 1, 0, False, True, r.randint(2, 6))
        self.emit(1, f"return {r.choice(['0', '0', ''])}".rstrip())
        return "\n".join(self.lines) + "\n"


def main():
    if len(sys.argv) != 2:
        print("usage: generate.py SEED", file=sys.stderr)
        return 2
    sys.stdout.write(Program(int(sys.argv[1])).build())
    return 0


if __name__ == "__main__":
    sys.exit(main())
