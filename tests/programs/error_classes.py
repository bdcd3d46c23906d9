# Error classes that inherit from the built-in kinds and from each other: caught by the clause of
# any kind they inherit from, with Python's str(), repr() and args; an uncaught one ends the
# program as a built-in kind does.


class AppError(Exception):
    """The errors of this program."""


class ConfigError(AppError, ValueError):
    """A setting that cannot be used."""


class MissingKey(ConfigError):
    def __init__(self, key):
        super().__init__("missing key " + key)
        self.key = key


class Stop(BaseException):
    """Not an Exception: `except Exception` lets it through."""


class Verbose(KeyError):
    def __str__(self):
        return "verbose " + self.args[0]


def check(settings, key):
    if not (key in settings):
        raise MissingKey(key)
    if settings[key] == "":
        raise ConfigError("empty", key)
    return settings[key]


settings = {"host": "example.org", "port": ""}
for key in ["host", "port", "user"]:
    try:
        print("ok", check(settings, key))
    except MissingKey as e:
        print("missing:", e, "|", e.key, "|", e.args, len(e.args))
    except ValueError as e:
        print("value error:", e, "|", e.args, e.args[1], len(e.args))

for error in [AppError(), AppError("one"), ConfigError("a", 2), MissingKey("k"), Verbose("v"), KeyError("k")]:
    try:
        raise error
    except AppError as e:
        print("app:", str(e), repr(e), isinstance(e, ValueError), isinstance(e, AppError), type(e).__name__)
    except LookupError as e:
        print("lookup:", str(e), isinstance(e, KeyError), isinstance(e, Verbose), e.__class__.__name__)

try:
    try:
        raise Stop("now")
    except Exception:
        print("not reached")
except BaseException as e:
    print("stopped:", e, isinstance(e, Exception), isinstance(e, BaseException))

errors = [ConfigError("x"), MissingKey("y")]
print(errors, isinstance(errors[1], Exception), issubclass(MissingKey, ValueError))
raise MissingKey("user")
