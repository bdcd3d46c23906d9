# Python's regular expressions: matching, groups, substitution with templates and functions,
# splitting, flags, positions counted in characters, and the errors of a bad pattern.
import re

m = re.match("(\\w+)@(\\w+)\\.com", "alice@example.com and more")
print(m.group(), m.group(1), m.group(2), m.start(2), m.end(), m.span(1))
print(m.group(1, 2), m.groups())
print(re.match("x", "abc"), re.search("c", "abc").start(), re.fullmatch("a.c", "abc") == None)
print(re.fullmatch("a", "abc"))
print(re.findall("\\d+", "a1 b22 c333"))
print(re.findall("(\\w)(\\d)", "a1 b2 c3"))
print(re.findall("(\\w)=\\d", "a=1 b=2"))
print(re.sub("\\s+", " ", "a   b \t c"))
print(re.sub("(\\w+)@(\\w+)", "\\2 at \\g<1>", "bob@home amy@work"))
print(re.sub("a", "-", "banana", 2))
print(re.subn("a", "-", "banana"))

def shout(found):
    return found.group().upper()

print(re.sub("[aeiou]", shout, "education"))
print(re.split("[,;]\\s*", "a, b;c ,d"))
print(re.split("(,)", "a,b,c"))
print(re.split(",", "a,b,c,d", 2))
p = re.compile("(?P<year>\\d{4})-(?P<month>\\d\\d)")
m = p.search("on 2024-03-15")
print(m.group("year"), m.group("month"), m.groupdict()["month"], p.pattern, p.groups)
print(p.findall("2020-01 and 2021-12"))
print(re.search("WORLD", "hello world", re.IGNORECASE).group())
print(re.findall("^\\w+", "one\ntwo\nthree", re.MULTILINE))
print(re.search("a.b", "a\nb", re.DOTALL) != None, re.search("a.b", "a\nb"))
print(re.escape("1+1=2? [yes]"))
print(re.findall("\\d", "٣ and 4"), re.findall("\\w+", "café naïve"))
print(re.search("b", "aébc").span())
starts = []
for m in re.finditer("o", "foo boo"):
    starts.append(str(m.start()))
print(" ".join(starts))
print(m)
print(p)
for bad in ["(a", "a)", "[ab", "*a"]:
    try:
        re.compile(bad)
    except Exception as e:
        print("error:", e)
try:
    m = re.match("(a)", "a")
    m.group(5)
except IndexError as e:
    print("IndexError:", e)
