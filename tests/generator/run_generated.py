#!/usr/bin/env python3
"""Compiles generated programs with the real compiler and fails on any that does not build.

Every program comes from generate.py with one seed, so a failure is reproduced by its seed alone.
A program the front end rejects is a fault of the generator or of the front end; a program whose
Go text does not build (or that makes the compiler fail in any other way) is a fault of the code
generator. Each failing program is written to the findings folder with the compiler's output,
after being cut down to the fewest lines that still fail the same way (--reduce).

Usage: run_generated.py ORVALITE [--first SEED] [--count N] [--seconds S] [--jobs J]
                         [--findings DIR] [--reduce] [--sources DIR]
(--seconds: start no new program after S seconds, for long runs bounded by time;
 --sources: instead of generated programs, every file of DIR that is UTF-8 text, such as the
 corpus the code generator's fuzzer grew; only those that pass analysis count)
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import generate  # noqa: E402

COMPILE_TIMEOUT = 300
RUN_TIMEOUT = 10
# Text that only Go's own crash report writes: the program died outside the runtime's error
# handling (the runtime reports a language error as "Runtime error: ..." with status 1).
GO_CRASH = re.compile(r"^(panic: |fatal error: |goroutine \d+ \[)", re.MULTILINE)


def compile_program(orvalite, text, name="program"):
    """Compiles `text` in a scratch folder and runs the program; returns (kind, output) with
    kind "ok", "rejected", "refused" (the code generator's own error), "go-build", "go-crash"
    or "other". A program that is still running
    after RUN_TIMEOUT is stopped and counts as built: a generated loop may grow the list it walks."""
    with tempfile.TemporaryDirectory(prefix="orvalite-generated-") as folder:
        source = os.path.join(folder, name + ".orv")
        with open(source, "w", encoding="utf-8") as out:
            out.write(text)
        env = dict(os.environ, NO_COLOR="1")
        try:
            done = subprocess.run([orvalite, "compile", name + ".orv"], cwd=folder, env=env,
                                  capture_output=True, text=True, errors="replace",
                                  timeout=COMPILE_TIMEOUT)
        except subprocess.TimeoutExpired:
            return "other", f"compiler still running after {COMPILE_TIMEOUT} seconds"
        output = done.stdout + done.stderr
        executable = os.path.join(folder, name)
        if done.returncode == 0 and os.path.isfile(executable):
            try:
                ran = subprocess.run([executable], cwd=folder, stdin=subprocess.DEVNULL,
                                     capture_output=True, text=True, errors="replace",
                                     timeout=RUN_TIMEOUT)
            except subprocess.TimeoutExpired:
                return "ok", output
            if GO_CRASH.search(ran.stderr):
                return "go-crash", f"exit status {ran.returncode}\n{ran.stderr}"
            return "ok", output
        if "Parsing errors:" in done.stderr or "Semantic errors:" in done.stderr:
            return "rejected", output
        if "Compilation failed:" in done.stderr:
            return "go-build", output
        if "Code generation error:" in done.stderr:
            return "refused", output
        return "other", f"exit status {done.returncode}\n{output}"


def signature(kind, output):
    """What must stay the same while a failing program is cut down: the kind and the first Go
    error message without its position."""
    if kind == "go-crash":
        crash = GO_CRASH.search(output)
        line = output[crash.start():].splitlines()[0]
        return kind, re.sub(r"0x[0-9a-f]+|\d+", "N", line)
    for line in output.splitlines():
        match = re.search(r"\.go:\d+:\d+: (.*)", line)
        if match:
            return kind, re.sub(r"\b\w+\d+\b", "N", match.group(1))
        # The front end's first message, exactly (without its position).
        match = re.match(r"  (.*?)( at \d+:\d+)?$", line)
        if match and kind == "rejected":
            return kind, match.group(1)
    return kind, None


def reduce(orvalite, text, kind, output):
    """Removes lines, and then whole indented blocks, for as long as the program still fails the
    same way."""
    wanted = signature(kind, output)
    lines = text.splitlines()
    changed = True
    while changed:
        changed = False
        i = len(lines) - 1
        while i >= 0:
            indent = len(lines[i]) - len(lines[i].lstrip())
            end = i + 1
            while end < len(lines) and (not lines[end].strip() or
                                        len(lines[end]) - len(lines[end].lstrip()) > indent):
                end += 1
            for stop in sorted({i + 1, end}, reverse=True):
                candidate = lines[:i] + lines[stop:]
                got = compile_program(orvalite, "\n".join(candidate) + "\n")
                if got[0] != "ok" and signature(*got) == wanted:
                    lines = candidate
                    changed = True
                    break
            i = min(i, len(lines)) - 1
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("orvalite")
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--findings", default=os.path.join(HERE, "findings"))
    parser.add_argument("--reduce", action="store_true")
    parser.add_argument("--seconds", type=float)
    parser.add_argument("--sources")
    args = parser.parse_args()
    orvalite = os.path.abspath(args.orvalite)

    started = time.monotonic()
    if args.sources:
        seeds = sorted(os.listdir(args.sources))
        args.first = args.sources
    else:
        seeds = range(args.first, args.first + args.count)

    def program_text(seed):
        if not args.sources:
            return generate.Program(seed).build()
        with open(os.path.join(args.sources, seed), "rb") as source:
            try:
                return source.read().decode("utf-8")
            except UnicodeDecodeError:
                return None

    def run(seed):
        if args.seconds is not None and time.monotonic() - started > args.seconds:
            return seed, "", "skipped", ""
        text = program_text(seed)
        if text is None:
            return seed, "", "not-text", ""
        kind, output = compile_program(orvalite, text)
        # A fuzzer's input is as likely as not to be rejected; a message is the compiler's answer.
        if args.sources and kind in ("rejected", "refused"):
            return seed, text, "not-text", ""
        return seed, text, kind, output

    failures = {}
    ran = 0
    answered = 0  # sources the compiler refused with a message, or that are not text
    # Seeds are handed out a few at a time, so that a run bounded by time can name a huge count.
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        pending = set()
        next_seeds = iter(seeds)
        while True:
            for seed in next_seeds:
                pending.add(pool.submit(run, seed))
                if len(pending) >= 2 * args.jobs:
                    break
            if not pending:
                break
            done, pending = concurrent.futures.wait(
                pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                seed, text, kind, output = future.result()
                if kind == "skipped":
                    next_seeds = iter(())
                    continue
                if kind == "not-text":
                    answered += 1
                    continue
                ran += 1
                if kind != "ok":
                    failures[seed] = (text, kind, output)
                    label = seed if args.sources else f"seed {seed}"
                    print(f"{label}: {kind}\n{output.strip()[:2000]}\n", file=sys.stderr)

    # One reduced program per distinct way of failing.
    reported = {}
    for seed, (text, kind, output) in sorted(failures.items()):
        key = signature(kind, output)
        if key in reported:
            continue
        reported[key] = seed
        if args.reduce:
            text = reduce(orvalite, text, kind, output)
            output = compile_program(orvalite, text)[1]
        os.makedirs(args.findings, exist_ok=True)
        stem = os.path.join(args.findings, f"{kind}-{'input' if args.sources else 'seed'}-{seed}")
        with open(stem + ".orv", "w", encoding="utf-8") as out:
            out.write(text)
        with open(stem + ".txt", "w", encoding="utf-8") as out:
            out.write(output)

    elapsed = time.monotonic() - started
    what = f"programs of {args.sources}" if args.sources else f"generated programs from seed {args.first}"
    summary = f"{ran} {what} in {elapsed:.0f}s: "
    if failures:
        summary += (f"{ran - len(failures)} built and ran, {len(failures)} failed "
                    f"({len(reported)} distinct, kept in {args.findings})")
    else:
        summary += "all built and ran"
    if args.sources:
        summary += f"; {answered} more answered with a message or not text"
    print(summary)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
