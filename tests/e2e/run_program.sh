#!/usr/bin/env bash
# Compiles one program with the real compiler in a scratch folder, runs it, and compares its
# standard output, exit status and (when NAME.err exists) standard error with the expected files.
# NAME.env holds VARIABLE=value lines for the program's environment.
# NAME.sh, when present, runs the program (as ./prog) in a shell instead, for what a plain run
# cannot set up (a closed descriptor, a full device, a pipe, a memory limit); what the script
# prints is compared, and its status.
# NAME.py, when present, is the same program in Python 3.11: run with the same input and
# environment, its standard output and exit status must be the expected ones too, so that the
# expectation is Python's answer and not only ours.
# A NAME.compile.err case checks the compiler's standard error and exit status 1 instead.
# With --corpus (the shared corpus, whose README says how its cases compare), NAME.err is the
# expected beginning of standard error, and the lines of NAME.compile.err must appear in
# standard error in their order with other lines (a source line, a caret) allowed between them;
# without it both are compared whole. A corpus case whose expected output predates a mend of the
# language has its new expectation in tests/corpus_overrides/NAME.out (or NAME.compile.err),
# used instead.
set -uo pipefail
corpus=0
if [ "$1" = --corpus ]; then corpus=1; shift; fi
compiler=$1
program=$2
dir=$(dirname "$program")
name=$(basename "$program" .orv)
expected_out="$dir/$name.out"
override="$(cd "$(dirname "$0")/.." && pwd)/corpus_overrides/$name.out"
if [ "$corpus" -eq 1 ] && [ -f "$override" ]; then expected_out=$override; fi
expected_compile_err="$dir/$name.compile.err"
override="${override%.out}.compile.err"
if [ "$corpus" -eq 1 ] && [ -f "$override" ]; then expected_compile_err=$override; fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/"
cd "$scratch"
fail=0

if [ -f "$expected_compile_err" ]; then
  NO_COLOR=1 "$compiler" compile "$name.orv" >compile.out 2>compile.err
  status=$?
  if [ "$status" -ne 1 ]; then echo "compile exit status $status, expected 1"; fail=1; fi
  if [ "$corpus" -eq 1 ]; then
    # Each expected line is looked for after the one found before it.
    if ! awk 'NR == FNR { expected[++count] = $0; next }
              next_line <= count && $0 == expected[next_line] { next_line++ }
              BEGIN { next_line = 1 }
              END { if (next_line <= count) { print "missing, in order: " expected[next_line]; exit 1 } }' \
        "$expected_compile_err" compile.err; then
      cat compile.err; fail=1
    fi
  elif ! diff -u "$expected_compile_err" compile.err; then
    fail=1
  fi
  exit $fail
fi

if ! NO_COLOR=1 "$compiler" compile "$name.orv" -o prog >compile.out 2>compile.err; then
  echo "compile failed:"; cat compile.out compile.err
  exit 1
fi
input=/dev/null
[ -f "$dir/$name.in" ] && input="$dir/$name.in"
run_env=()
[ -f "$dir/$name.env" ] && mapfile -t run_env <"$dir/$name.env"
if [ -f "$dir/$name.sh" ]; then
  env "${run_env[@]}" bash "$dir/$name.sh" <"$input" >actual.out 2>actual.err
else
  env "${run_env[@]}" ./prog <"$input" >actual.out 2>actual.err
fi
status=$?
expected_status=0
[ -f "$dir/$name.exit" ] && expected_status=$(tr -d '[:space:]' <"$dir/$name.exit")
if [ "$status" -ne "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"; cat actual.err; fail=1
fi
if ! diff -u "$expected_out" actual.out; then fail=1; fi
if [ -f "$dir/$name.err" ]; then
  if [ "$corpus" -eq 1 ]; then
    expected_bytes=$(wc -c <"$dir/$name.err")
    if ! head -c "$expected_bytes" actual.err | cmp -s - "$dir/$name.err"; then
      echo "standard error does not begin with $name.err:"; diff -u "$dir/$name.err" actual.err
      fail=1
    fi
  elif ! diff -u "$dir/$name.err" actual.err; then
    fail=1
  fi
fi
if [ -f "$dir/$name.py" ]; then
  env "${run_env[@]}" python3 "$dir/$name.py" <"$input" >python.out 2>python.err
  python_status=$?
  if [ "$python_status" -ne "$expected_status" ]; then
    echo "python3 exit status $python_status, expected $expected_status"; cat python.err; fail=1
  fi
  if ! diff -u --label "$name.out" --label "python3 $name.py" "$dir/$name.out" python.out; then
    fail=1
  fi
fi
exit $fail
