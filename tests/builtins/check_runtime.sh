#!/usr/bin/env bash
# Type-checks the Go file that runtime_references writes from the built-in table against the
# runtime module, the way the compiler builds a program (from the runtime's folder), and runs it.
set -euo pipefail
writer=$1
runtime=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$writer" >"$scratch/references.go"
cd "$runtime"
GOWORK=off GOFLAGS=-mod=mod go vet "$scratch/references.go"
GOWORK=off GOFLAGS=-mod=mod go run "$scratch/references.go"
