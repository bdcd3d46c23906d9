#!/usr/bin/env python3
"""Tests of check_examples.py: how blocks are paired, and that every kind of difference between a
guide and the compiler's behaviour is reported. Usage: test_check_examples.py COMPILER"""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_examples  # noqa: E402

# The compiler comes first on the command line; unittest reads the rest.
COMPILER = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None


def block(tag, text="", words=()):
    return check_examples.Block(tag, list(words), text, 1)


class Pairing(unittest.TestCase):
    def test_programs_take_their_input_and_output_and_named_ones_feed_consoles(self):
        programs, named, consoles = check_examples.pair_examples(
            [
                block("orvalite", "print(1)\n"),
                block("output", "1\n"),
                block("sh", "not an example\n"),
                block("orvalite", "x = input()\n"),
                block("input", "line\n"),
                block("output", "", ["exit=3"]),
                block("orvalite", "def main():\n", ["prog.orv"]),
                block("console", "$ orvalite run prog.orv\n"),
            ]
        )
        self.assertEqual([p.block.text for p in programs], ["print(1)\n", "x = input()\n"])
        self.assertEqual(programs[1].stdin, "line\n")
        self.assertEqual(check_examples.parse_output_words(programs[1].expected), (3, False))
        self.assertEqual(named, [("prog.orv", "def main():\n")])
        self.assertEqual(len(consoles), 1)

    def test_blocks_out_of_place_are_errors(self):
        cases = [
            [block("orvalite", "print(1)\n")],
            [block("orvalite", "print(1)\n"), block("console", "$ ls\n")],
            [block("output", "1\n")],
            [block("orvalite", "print(1)\n"), block("output", "", ["exit=x"])],
        ]
        for blocks in cases:
            with self.subTest(first=blocks[-1].tag):
                with self.assertRaises(check_examples.Failure):
                    check_examples.pair_examples(blocks)

    def test_wildcard_stands_for_any_text_within_a_line(self):
        self.assertTrue(check_examples.line_matches("run [...] done", "run 42 done"))
        self.assertTrue(check_examples.line_matches("a.b", "a.b"))
        self.assertFalse(check_examples.line_matches("a.b", "axb"))
        self.assertFalse(check_examples.line_matches("hello [...]", "hello"))


class Checking(unittest.TestCase):
    def test_every_difference_is_reported_with_its_line(self):
        document = os.path.join(HERE, "data", "mismatches.md")
        ran = subprocess.run(
            [sys.executable, os.path.join(HERE, "check_examples.py"), COMPILER, document],
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
            timeout=600,
        )
        self.assertEqual(ran.returncode, 1, ran.stdout)
        starts = [b.line for b in check_examples.read_blocks(document) if b.tag == "orvalite"]
        as_shown, wrong_text, wrong_status, not_compiling, with_input = starts
        for line in (wrong_text, wrong_status, not_compiling):
            self.assertIn(f"{document}:{line}: example differs", ran.stdout)
        for line in (as_shown, with_input):
            self.assertNotIn(f"{document}:{line}:", ran.stdout)
        for expected in (
            "-expected text\n+actual text\n",
            "exit status 3, expected 0\n",
            "does not compile:\nSemantic errors:\n  undefined variable: never_defined\n",
            "$ echo hello\n",
            "-hello [...]\n+hello\n",
        ):
            self.assertIn(expected, ran.stdout)
        self.assertNotIn("$ echo \"run 42 done\"", ran.stdout)


if __name__ == "__main__":
    if COMPILER is None:
        print("usage: test_check_examples.py COMPILER", file=sys.stderr)
        sys.exit(2)
    unittest.main()
