#!/usr/bin/env python3
"""Checks the editor support in editors/ against the lexer.

Usage: check_editors.py SOURCE_DIR [VIM]

- The TextMate grammar is valid JSON, every rule's regular expression compiles, and every
  reserved word of the lexer (src/lexer/tokens.def) is highlighted as one, while the keyword
  rules name no word the lexer does not reserve.
- The Vim syntax file's keyword groups hold exactly the lexer's reserved words.
- A table of snippets is highlighted by both: the grammar through a small TextMate tokenizer
  below, the Vim file by the real Vim when one is given (files named .orv and .orval must get
  the filetype too).
- The VS Code extension's manifest names files that exist, the grammar's scope, both file
  extensions, and the command that starts the language server.

Python's re reads the grammar's expressions as Oniguruma does, because the grammar keeps to the
syntax both share. Exits with status 1 and a line for each fault.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

faults = []


def fault(message):
    faults.append(message)


def lexer_keywords(source_dir):
    path = os.path.join(source_dir, "src", "lexer", "tokens.def")
    with open(path, encoding="utf-8") as table:
        words = re.findall(r'^KEYWORD\(\w+,\s*"(\w+)"', table.read(), re.MULTILINE)
    if not words:
        raise SystemExit(f"{path}: no KEYWORD entries found")
    return set(words)


class TextMate:
    """Enough of a TextMate tokenizer for one grammar: match, begin/end with captures, patterns,
    includes of the repository and $self. Lines are fed with their newline, as editors do."""

    def __init__(self, grammar):
        self.grammar = grammar
        self.compiled = {}

    def regex(self, text):
        if text not in self.compiled:
            self.compiled[text] = re.compile(text)
        return self.compiled[text]

    def expand(self, patterns, seen=()):
        rules = []
        for rule in patterns:
            if "include" in rule:
                target = rule["include"]
                if target in seen:
                    continue
                if target == "$self":
                    included = self.grammar["patterns"]
                else:
                    included = [self.grammar["repository"][target[1:]]]
                rules += self.expand(included, seen + (target,))
            elif "match" in rule or "begin" in rule:
                rules.append(rule)
            else:
                rules += self.expand(rule.get("patterns", []), seen)
        return rules

    def tokenize(self, source):
        """The scopes of every character of the source, innermost last."""
        stack = []
        scopes = []
        for line in source.split("\n"):
            text = line + "\n"
            line_scopes = [None] * len(text)
            pos = 0
            while pos < len(text):
                current = [rule["name"] for rule in stack if "name" in rule]
                patterns = self.expand(stack[-1].get("patterns", []) if stack else self.grammar["patterns"])
                best = None
                if stack:
                    found = self.regex(stack[-1]["end"]).search(text, pos)
                    if found:
                        best = (found.start(), -1, None, found)
                for order, rule in enumerate(patterns):
                    found = self.regex(rule.get("match", rule.get("begin"))).search(text, pos)
                    if found and (best is None or (found.start(), order) < best[:2]):
                        best = (found.start(), order, rule, found)
                if best is None:
                    line_scopes[pos:] = [current] * (len(text) - pos)
                    break
                start, _, rule, found = best
                line_scopes[pos:start] = [current] * (start - pos)
                depth = len(stack)
                if rule is None:
                    ended = stack.pop()
                    self.paint(line_scopes, found, current, ended.get("endCaptures", {}))
                else:
                    inner = current + ([rule["name"]] if "name" in rule else [])
                    if "match" in rule:
                        self.paint(line_scopes, found, inner, rule.get("captures", {}))
                    else:
                        stack.append(rule)
                        self.paint(line_scopes, found, inner, rule.get("beginCaptures", {}))
                if found.end() > pos:
                    pos = found.end()
                elif len(stack) == depth:
                    # An empty match that changes nothing would be found again at once.
                    line_scopes[pos] = current
                    pos += 1
            scopes += line_scopes
        return scopes

    @staticmethod
    def paint(line_scopes, found, base, captures):
        line_scopes[found.start() : found.end()] = [base] * (found.end() - found.start())
        for group, capture in sorted(captures.items(), key=lambda item: int(item[0])):
            if found.group(int(group)) is not None and "name" in capture:
                start, end = found.span(int(group))
                line_scopes[start:end] = [base + [capture["name"]]] * (end - start)


def keyword_rules(grammar):
    return grammar["repository"]["keyword"]["patterns"]


def check_grammar(grammar, keywords):
    def walk(rule, where):
        for key in ("match", "begin", "end"):
            if key in rule:
                try:
                    re.compile(rule[key])
                except re.error as error:
                    fault(f"grammar {where}.{key}: {error}: {rule[key]}")
        for index, inner in enumerate(rule.get("patterns", [])):
            walk(inner, f"{where}.patterns[{index}]")
        include = rule.get("include", "")
        if include.startswith("#") and include[1:] not in grammar["repository"]:
            fault(f"grammar {where}: includes missing rule {include}")

    walk(grammar, "grammar")
    for name, rule in grammar["repository"].items():
        walk(rule, f"repository.{name}")

    listed = {}
    for rule in keyword_rules(grammar):
        form = re.fullmatch(r"\\b\(([\w|]+)\)\\b", rule["match"])
        if not form:
            fault(f"grammar keyword rule is not of the form \\b(word|word)\\b: {rule['match']}")
            continue
        for word in form.group(1).split("|"):
            if word in listed:
                fault(f"grammar: '{word}' is in two keyword rules")
            listed[word] = rule["name"]
    for word in sorted(keywords - listed.keys()):
        fault(f"grammar: reserved word '{word}' is in no keyword rule")
    for word in sorted(listed.keys() - keywords):
        fault(f"grammar: '{word}' is highlighted as a keyword but the lexer does not reserve it")
    return listed


def vim_keyword_groups(vim_syntax):
    groups = {}
    for line in vim_syntax.split("\n"):
        parts = line.split()
        if len(parts) > 2 and parts[0] in ("syn", "syntax") and parts[1] == "keyword":
            if "contained" in parts:
                continue
            for word in parts[3:]:
                if "=" in word or word in ("skipwhite", "skipnl", "skipempty"):
                    continue
                groups[word] = parts[2]
    return groups


def check_vim_keywords(groups, keywords):
    for word in sorted(keywords - groups.keys()):
        fault(f"vim: reserved word '{word}' is in no keyword group")
    for word in sorted(groups.keys() - keywords):
        fault(f"vim: '{word}' is a keyword group word but the lexer does not reserve it")


# Each case: a snippet, the text in it whose first character is checked (the `nth` time it
# occurs, from 1), the innermost TextMate scope expected there (a prefix; "" for none; see
# innermost) and the
# Vim group expected there ("" for none).
CASES = [
    ("x = 1 # note \"q\"", '"q"', 1, "comment.line", "orvaliteComment"),
    ('s = "a # b"', "# b", 1, "string.quoted.double", "orvaliteString"),
    ("s = 'a # b'", "# b", 1, "string.quoted.single", "orvaliteString"),
    ('s = """one\ntwo # x"""\ny = 2', "two", 1, "string.quoted.triple", "orvaliteString"),
    ('s = """one\ntwo # x"""\ny = 2', "2", 1, "constant.numeric", "orvaliteNumber"),
    ("s = '''a''' + b", "a", 1, "string.quoted.triple", "orvaliteString"),
    ("s = '''a''' + b", "b", 1, "", ""),
    ('t = "C:\\new"', "\\n", 1, "constant.character.escape", "orvaliteEscape"),
    ("t = '''C:\\new'''", "\\n", 1, "string.quoted.triple", "orvaliteString"),
    ('t = "it\\"s # no"', "# no", 1, "string.quoted.double", "orvaliteString"),
    ('t = "odd \\q" # yes', "# yes", 1, "comment.line", "orvaliteComment"),
    # A quoted string ends on its line, closed or not.
    ('s = "open\nx = 1', "1", 1, "constant.numeric", "orvaliteNumber"),
    ('f"{qty * price:.2f} x"', "qty", 1, "meta.interpolation", "orvaliteFPlaceholderInDouble"),
    ('f"{qty * price:.2f} x"', ".2f", 1, "constant.other.format-spec", "orvaliteFormatSpec"),
    ('f"{qty * price:.2f} x"', " x", 1, "string.interpolated", "orvaliteFString"),
    ("f'{n}'", "n", 1, "meta.interpolation", "orvaliteFPlaceholderInSingle"),
    ('f"""a\n{n}"""', "n", 1, "meta.interpolation", "orvaliteFPlaceholderInDouble"),
    ('f"{{literal}} {n}"', "{{", 1, "constant.character.escape.brace", "orvaliteBraceEscape"),
    ('f"{{literal}} {n}"', "literal", 1, "string.interpolated", "orvaliteFString"),
    ('f"{x!r:>5}"', "!r:>5", 1, "constant.other.format-spec", "orvaliteFormatSpec"),
    ('f"{a != b}"', "!=", 1, "keyword.operator", "orvaliteFPlaceholderInDouble"),
    ('f"{f(1, 2)}" + "{x}"', "x", 1, "meta.interpolation", "orvalitePlaceholderInDouble"),
    ("print(f\"{d['k']} and\")", "'k'", 1, "string.quoted.single", "orvaliteInnerSingle"),
    ("print(f\"{d['k']} and\")", " and", 1, "string.interpolated", "orvaliteFString"),
    # The string's own quote ends it, inside a placeholder too.
    ('f"{d["k"]}"', "k", 1, "", ""),
    # Without the f only a placeholder that holds an expression is one.
    ('"{n} items {} {0} {:.2f} {2,5}"', "n", 1, "meta.interpolation", "orvalitePlaceholderInDouble"),
    ('"{n} items {} {0} {:.2f} {2,5}"', "{0}", 1, "string.quoted.double", "orvaliteString"),
    ('"{n} items {} {0} {:.2f} {2,5}"', "{:.2f}", 1, "string.quoted.double", "orvaliteString"),
    ('"{n} items {} {0} {:.2f} {2,5}"', "{2,5}", 1, "string.quoted.double", "orvaliteString"),
    ('"{{n}}"', "n", 1, "string.quoted.double", "orvaliteString"),
    ("fbar = 'x'", "fbar", 1, "", ""),
    ('$ "loading settings"', "$", 1, "keyword.other.error-context", "orvaliteErrorContext"),
    ('$("SettingError", "reading " + key)', "$", 1, "keyword.other.error-context", "orvaliteErrorContext"),
    ('$("SettingError", "reading " + key)', "SettingError", 1, "string.quoted.double", "orvaliteString"),
    ("x = 3.14 + 42", "3.14", 1, "constant.numeric", "orvaliteNumber"),
    ("x = 3.14 + 42", "42", 1, "constant.numeric", "orvaliteNumber"),
    ("x = 0xff + 0o17 - 0B101", "0B101", 1, "constant.numeric", "orvaliteNumber"),
    ("x = 1_000 * 6.02E23", "6.02E23", 1, "constant.numeric", "orvaliteNumber"),
    ("x = 1e-5", "1e-5", 1, "constant.numeric", "orvaliteNumber"),
    ("name2 = 1", "2", 1, "", ""),
    ("x = a; b", ";", 1, "invalid.illegal", "orvaliteIllegal"),
    # Vim leaves operator characters plain; they are no longer marked illegal.
    ("x = a & ~b ^ c << 2", "~", 1, "keyword.operator", ""),
    ("x = a \\ b", "\\", 1, "invalid.illegal", "orvaliteIllegal"),
    ("x = a != b", "!=", 1, "keyword.operator", ""),
    ("def area(w: float, h: list[int] | None) -> float:", "area", 1, "entity.name.function", "orvaliteFunction"),
    ("def area(w: float, h: list[int] | None) -> float:", "w", 1, "variable.parameter", ""),
    ("def area(w: float, h: list[int] | None) -> float:", "float", 1, "entity.name.type", ""),
    ("def area(w: float, h: list[int] | None) -> float:", "None", 1, "constant.language", "orvaliteNone"),
    ("def area(w: float, h: list[int] | None) -> float:", "float", 2, "entity.name.type", ""),
    ("fn pick(f: Callable[[int], str], self) -> tuple[int, ...]:", "self", 1, "variable.language.self", "orvaliteSelf"),
    ("fn pick(f: Callable[[int], str], self) -> tuple[int, ...]:", "...", 1, "constant.language.ellipsis", ""),
    ("    def init(self):", "init", 1, "entity.name.function", "orvaliteFunction"),
    ("class Shape:", "Shape", 1, "entity.name.type.class", "orvaliteType"),
    ("protocol Shape:\n    def area(self) -> float", "float", 1, "entity.name.type", ""),
    ("jobs = [orv work(1), await t]", "orv", 1, "keyword.control", "orvaliteStatement"),
    ("jobs = [orv work(1), await t]", "work", 1, "entity.name.function.call", ""),
]


def locate(source, text, nth):
    at = -1
    for _ in range(nth):
        at = source.index(text, at + 1)
    line = source.count("\n", 0, at) + 1
    column = at - (source.rfind("\n", 0, at) + 1) + 1
    return at, line, column


def innermost(scopes):
    """The innermost scope that says what the text is: punctuation of a quote or a comment sign
    is part of what it opens."""
    named = [scope for scope in scopes or [] if not scope.startswith("punctuation.")]
    return named[-1] if named else ""


def check_textmate_cases(tokenizer, keyword_scopes):
    for source, text, nth, scope, _ in CASES:
        at, _, _ = locate(source, text, nth)
        got = innermost(tokenizer.tokenize(source)[at])
        if not (got.startswith(scope) if scope else got == ""):
            fault(f"grammar: in {source!r}, {text!r} has scope {got!r}, expected {scope or 'none'!r}")
    for word, scope in sorted(keyword_scopes.items()):
        source = f"x = {word}"
        got = innermost(tokenizer.tokenize(source)[source.index(word, 1)])
        if got != scope:
            fault(f"grammar: in {source!r}, {word!r} has scope {got!r}, expected {scope!r}")


def vim_groups(vim, editors_dir, sources, extension):
    """The syntax group Vim gives each (source, line, column), with the filetype it detected."""
    results = []
    with tempfile.TemporaryDirectory() as scratch:
        queries = []
        for index, (source, line, column) in enumerate(sources):
            path = os.path.join(scratch, f"case{index}.{extension}")
            with open(path, "w", encoding="utf-8") as out:
                out.write(source + "\n")
            queries.append((path, line, column))
        report = os.path.join(scratch, "report")
        script = os.path.join(scratch, "query.vim")
        with open(script, "w", encoding="utf-8") as out:
            out.write("let s:lines = []\n")
            for path, line, column in queries:
                out.write(f"edit {path}\n")
                out.write(
                    f"call add(s:lines, &filetype . ' ' . synIDattr(synID({line}, {column}, 0), 'name'))\n"
                )
            out.write(f"call writefile(s:lines, '{report}')\nqall!\n")
        vim_dir = os.path.join(editors_dir, "vim")
        command = [vim, "-N", "-u", "NONE", "-i", "NONE", "-n", "-es",
                   "--cmd", f"set runtimepath^={vim_dir}",
                   "-c", "filetype on", "-c", "syntax on", "-S", script]
        finished = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
        if not os.path.exists(report):
            fault(f"vim wrote no report (status {finished.returncode}): {finished.stdout!r} {finished.stderr!r}")
            return [("", "")] * len(sources)
        with open(report, encoding="utf-8") as lines:
            for entry in lines.read().split("\n")[: len(sources)]:
                filetype, _, group = entry.partition(" ")
                results.append((filetype, group))
    return results


def check_vim_cases(vim, editors_dir, keyword_groups):
    sources = []
    expected = []
    for source, text, nth, _, group in CASES:
        _, line, column = locate(source, text, nth)
        sources.append((source, line, column))
        expected.append((f"in {source!r}, {text!r}", group))
    for word, group in sorted(keyword_groups.items()):
        sources.append((f"x = {word}", 1, 5))
        expected.append((f"in 'x = {word}', {word!r}", group))
    for extension in ("orv", "orval"):
        got = vim_groups(vim, editors_dir, sources, extension)
        for (label, group), (filetype, actual) in zip(expected, got):
            if filetype != "orvalite":
                fault(f"vim: a .{extension} file gets filetype {filetype!r}, expected 'orvalite'")
                break
            if extension == "orv" and actual != group:
                fault(f"vim: {label} has group {actual!r}, expected {group or 'none'!r}")


def check_extension(editors_dir, grammar):
    folder = os.path.join(editors_dir, "vscode")
    with open(os.path.join(folder, "package.json"), encoding="utf-8") as manifest_file:
        manifest = json.load(manifest_file)
    contributes = manifest["contributes"]
    languages = {language["id"]: language for language in contributes["languages"]}
    language = languages.get("orvalite")
    if language is None:
        fault("package.json: no language 'orvalite'")
        return
    if sorted(language.get("extensions", [])) != [".orv", ".orval"]:
        fault(f"package.json: extensions are {language.get('extensions')}, expected .orv and .orval")
    with open(os.path.join(folder, language["configuration"]), encoding="utf-8") as configuration_file:
        configuration = json.load(configuration_file)
    if configuration.get("comments", {}).get("lineComment") != "#":
        fault("language-configuration.json: the line comment is not #")
    for key in ("increaseIndentPattern", "decreaseIndentPattern"):
        re.compile(configuration["indentationRules"][key])
    grammars = [entry for entry in contributes["grammars"] if entry.get("language") == "orvalite"]
    if len(grammars) != 1:
        fault("package.json: expected one grammar for 'orvalite'")
    else:
        with open(os.path.join(folder, grammars[0]["path"]), encoding="utf-8") as named:
            if json.load(named) != grammar:
                fault("package.json: the grammar it names is not editors/vscode/syntaxes/orvalite.tmLanguage.json")
        if grammars[0].get("scopeName") != grammar["scopeName"]:
            fault(f"package.json: scopeName {grammars[0].get('scopeName')!r} is not the grammar's")
    main = os.path.join(folder, manifest["main"])
    with open(main, encoding="utf-8") as script:
        code = script.read()
    if "args: ['lsp']" not in code:
        fault(f"{manifest['main']}: does not start the server as `orvalite lsp`")
    setting = contributes["configuration"]["properties"].get("orvalite.server.path", {})
    # A workspace's own settings must not be able to name the program the editor starts.
    if setting.get("scope") != "machine":
        fault("package.json: orvalite.server.path must have scope 'machine'")
    if setting.get("default") != "orvalite":
        fault("package.json: orvalite.server.path must default to 'orvalite'")


def increase_indent_cases(editors_dir):
    """Lines after which the editor indents, and lines after which it does not."""
    with open(os.path.join(editors_dir, "vscode", "language-configuration.json"), encoding="utf-8") as file:
        rules = json.load(file)["indentationRules"]
    increase = re.compile(rules["increaseIndentPattern"])
    decrease = re.compile(rules["decreaseIndentPattern"])
    for line, indents in [
        ("def f(x):", True),
        ("    async def f(x):  # later", True),
        ("class A:", True),
        ("if x > 1:", True),
        ("match shape:", True),
        ("    case 1:", True),
        ("$ \"loading\"", False),
        ("x = {1: 2}", False),
        ("if x: f()", False),
        ("print(\"a:\")", False),
    ]:
        if bool(increase.search(line)) != indents:
            fault(f"language-configuration.json: after {line!r} the indentation should {'' if indents else 'not '}grow")
    for line, outdents in [("else:", True), ("    elif x:", True), ("except ValueError as e:", True),
                           ("finally:", True), ("elsewhere = 1", False)]:
        if bool(decrease.search(line)) != outdents:
            fault(f"language-configuration.json: {line!r} should {'' if outdents else 'not '}move out")


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    source_dir = sys.argv[1]
    editors_dir = os.path.join(source_dir, "editors")
    keywords = lexer_keywords(source_dir)
    with open(os.path.join(editors_dir, "vscode", "syntaxes", "orvalite.tmLanguage.json"), encoding="utf-8") as file:
        grammar = json.load(file)
    keyword_scopes = check_grammar(grammar, keywords)
    if not faults:
        check_textmate_cases(TextMate(grammar), keyword_scopes)
    with open(os.path.join(editors_dir, "vim", "syntax", "orvalite.vim"), encoding="utf-8") as file:
        vim_groups_by_word = vim_keyword_groups(file.read())
    check_vim_keywords(vim_groups_by_word, keywords)
    if len(sys.argv) == 3:
        check_vim_cases(sys.argv[2], editors_dir, vim_groups_by_word)
    check_extension(editors_dir, grammar)
    increase_indent_cases(editors_dir)
    for message in faults:
        print(message)
    if faults:
        print(f"{len(faults)} faults")
        return 1
    print("editor support matches the lexer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
