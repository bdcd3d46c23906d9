ulimit -v 2500000
./prog 2>&1
