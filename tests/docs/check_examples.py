#!/usr/bin/env python3
"""Runs every example of a Markdown guide with the real compiler and compares what it printed.

Usage: check_examples.py COMPILER DOCUMENT

Fenced blocks the guide may hold, by the first word of their info string:

  orvalite [NAME]   a program. It is compiled and run in a scratch folder of its own, and what it
                    writes to standard output and standard error, in the order written, must equal
                    the `output` block that comes next. An `input` block between the two is fed to
                    the program on standard input. A program with a NAME is also saved under that
                    name in the guide's shared folder, where the `console` blocks run; it may then
                    be followed by a `console` block instead of an `output` block.
  output [exit=N] [compile]
                    the expected text; the program must end with status N (0 when not given).
                    With `compile` the program is expected not to compile: the text is the
                    compiler's own output and the status, when not given, is 1.
  input             standard input of the program before it.
  console           a terminal session in the guide's shared folder: each line starting with "$ "
                    is a command run by bash (with `orvalite` on PATH), the lines up to the next
                    command are what it printed. "[...]" in an expected line stands for any text.

Colour variables are removed from the environment so that the output is plain text, as it is
when it goes to a pipe. Exits with status 1 and a diff for each example that differs.
"""

import concurrent.futures
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

TIMEOUT_SECONDS = 120
FENCE = re.compile(r"^(`{3,})(.*)$")
WILDCARD = "[...]"


class Block:
    def __init__(self, tag, words, text, line):
        self.tag = tag
        self.words = words
        self.text = text
        self.line = line


class Failure(Exception):
    pass


def read_blocks(path):
    """The fenced blocks of the document, in order, with the line each one starts at."""
    blocks = []
    with open(path, encoding="utf-8") as document:
        lines = document.read().split("\n")
    at = 0
    while at < len(lines):
        opening = FENCE.match(lines[at])
        if not opening:
            at += 1
            continue
        fence, info = opening.group(1), opening.group(2).split()
        start = at + 1
        body = []
        at += 1
        while at < len(lines) and lines[at].strip() != fence:
            body.append(lines[at])
            at += 1
        if at == len(lines):
            raise Failure(f"{path}:{start}: fenced block is never closed")
        at += 1
        tag = info[0] if info else ""
        blocks.append(Block(tag, info[1:], "\n".join(body) + "\n" if body else "", start))
    return blocks


class Program:
    def __init__(self, block, name, stdin, expected):
        self.block = block
        self.name = name
        self.stdin = stdin
        self.expected = expected


def parse_output_words(block):
    status = None
    compile_only = False
    for word in block.words:
        if word == "compile":
            compile_only = True
        elif word.startswith("exit=") and word[5:].isdigit():
            status = int(word[5:])
        else:
            raise Failure(f"line {block.line}: unknown word '{word}' after output")
    if status is None:
        status = 1 if compile_only else 0
    return status, compile_only


def pair_examples(blocks):
    """Programs with their expected output, the named programs, and the console sessions."""
    programs, named, consoles = [], [], []
    at = 0
    while at < len(blocks):
        block = blocks[at]
        at += 1
        if block.tag == "console":
            consoles.append(block)
            continue
        if block.tag in ("output", "input"):
            raise Failure(f"line {block.line}: '{block.tag}' block without a program before it")
        if block.tag != "orvalite":
            continue
        name = block.words[0] if block.words else None
        if name is not None:
            named.append((name, block.text))
        stdin = ""
        if at < len(blocks) and blocks[at].tag == "input":
            stdin = blocks[at].text
            at += 1
        if at < len(blocks) and blocks[at].tag == "output":
            parse_output_words(blocks[at])
            programs.append(Program(block, name, stdin, blocks[at]))
            at += 1
        elif name is None or at >= len(blocks) or blocks[at].tag != "console":
            raise Failure(f"line {block.line}: program is not followed by an output block")
    return programs, named, consoles


def plain_environment(bin_dir):
    env = dict(os.environ)
    for variable in ("CLICOLOR", "CLICOLOR_FORCE", "NO_COLOR"):
        env.pop(variable, None)
    env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
    return env


def diff(expected, actual):
    return "".join(
        difflib.unified_diff(
            expected.splitlines(keepends=True),
            actual.splitlines(keepends=True),
            "expected",
            "actual",
        )
    )


def within_time_limit(check, *args):
    """The report of check(*args), or a report of its command when that never ended."""
    try:
        return check(*args)
    except subprocess.TimeoutExpired as expired:
        return f"{expired.cmd} did not end within {TIMEOUT_SECONDS} seconds\n"


def run_program(compiler, program, env, scratch_root):
    """None when the program behaves as documented, else the report of how it differs."""
    folder = tempfile.mkdtemp(dir=scratch_root)
    source = os.path.join(folder, program.name or "example.orv")
    with open(source, "w", encoding="utf-8") as file:
        file.write(program.block.text)
    status, compile_only = parse_output_words(program.expected)
    compiled = subprocess.run(
        [compiler, "compile", os.path.basename(source), "-o", "example"],
        cwd=folder,
        env=env,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        timeout=TIMEOUT_SECONDS,
    )
    compiler_output = compiled.stdout.decode("utf-8", "replace")
    if compile_only:
        actual, actual_status = compiler_output, compiled.returncode
    elif compiled.returncode != 0:
        return f"does not compile:\n{compiler_output}"
    else:
        ran = subprocess.run(
            [os.path.join(folder, "example")],
            cwd=folder,
            env=env,
            input=program.stdin.encode("utf-8"),
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            timeout=TIMEOUT_SECONDS,
        )
        actual, actual_status = ran.stdout.decode("utf-8", "replace"), ran.returncode
    problems = []
    if actual_status != status:
        problems.append(f"exit status {actual_status}, expected {status}\n")
    if actual != program.expected.text:
        problems.append(diff(program.expected.text, actual))
    return "".join(problems) or None


def line_matches(expected, actual):
    if WILDCARD not in expected:
        return expected == actual
    pattern = ".*".join(re.escape(piece) for piece in expected.split(WILDCARD))
    return re.fullmatch(pattern, actual) is not None


def run_console(block, folder, env):
    """None when every command of the session prints what the guide shows, else a report."""
    commands = []
    for line in block.text.splitlines():
        if line.startswith("$ "):
            commands.append((line[2:], []))
        elif commands:
            commands[-1][1].append(line)
        elif line.strip():
            raise Failure(f"line {block.line}: console output before the first command")
    reports = []
    for command, expected in commands:
        ran = subprocess.run(
            ["bash", "-c", command],
            cwd=folder,
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            timeout=TIMEOUT_SECONDS,
        )
        actual = ran.stdout.decode("utf-8", "replace").splitlines()
        same = len(actual) == len(expected) and all(
            line_matches(e, a) for e, a in zip(expected, actual)
        )
        if not same:
            # A wildcard line that matched is shown as the text it matched, so that the diff
            # shows only the lines that really differ.
            shown = [
                a if line_matches(e, a) else e for e, a in zip(expected, actual)
            ] + expected[len(actual) :]
            text = lambda lines: "".join(line + "\n" for line in lines)
            reports.append(f"$ {command}\n" + diff(text(shown), text(actual)))
    return "".join(reports) or None


def main():
    if len(sys.argv) != 3:
        print("usage: check_examples.py COMPILER DOCUMENT", file=sys.stderr)
        return 2
    compiler, document = os.path.abspath(sys.argv[1]), sys.argv[2]
    try:
        programs, named, consoles = pair_examples(read_blocks(document))
    except Failure as failure:
        print(f"{document}: {failure}")
        return 1
    if not programs and not consoles:
        print(f"{document}: no examples found")
        return 1

    scratch_root = tempfile.mkdtemp(prefix="orvalite-docs-")
    try:
        bin_dir = os.path.join(scratch_root, "bin")
        os.mkdir(bin_dir)
        os.symlink(compiler, os.path.join(bin_dir, "orvalite"))
        env = plain_environment(bin_dir)
        failures = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            results = [
                (program.block.line, pool.submit(within_time_limit, run_program, compiler, program, env, scratch_root))
                for program in programs
            ]
            session = os.path.join(scratch_root, "session")
            os.mkdir(session)
            for name, text in named:
                with open(os.path.join(session, name), "w", encoding="utf-8") as file:
                    file.write(text)
            for block in consoles:
                report = within_time_limit(run_console, block, session, env)
                if report:
                    failures.append((block.line, report))
            for line, future in results:
                report = future.result()
                if report:
                    failures.append((line, report))
        for line, report in sorted(failures):
            print(f"{document}:{line}: example differs from the guide\n{report}")
        checked = len(programs) + len(consoles)
        print(f"{document}: {checked - len(failures)} of {checked} examples as documented")
        return 1 if failures else 0
    finally:
        shutil.rmtree(scratch_root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
