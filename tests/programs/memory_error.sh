# Each thread of the Go runtime reserves address space of its own; two keep the room that the
# program's values can use under the limit the same from run to run.
ulimit -v 2500000
GOMAXPROCS=2 ./prog 2>&1
