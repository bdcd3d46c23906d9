./prog >&-
echo "status $?"
./prog <&- 2>&-
cat data.txt
