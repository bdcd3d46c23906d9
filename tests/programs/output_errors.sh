./prog >/dev/full 2>report.txt
echo "full device: status $?"
cat report.txt
./prog 2>report.txt | head -1
echo "closed pipe: status ${PIPESTATUS[0]}, report '$(cat report.txt)'"
(trap '' PIPE; ./prog 2>report.txt | head -1; echo "closed pipe, SIGPIPE ignored: status ${PIPESTATUS[0]}, report '$(cat report.txt)'")
