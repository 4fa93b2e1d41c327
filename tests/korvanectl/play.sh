#!/bin/sh
# korvanectl play --backend xtest types into the display it is given and fails without one. The
# backend is named: where /dev/uinput is open to the user, the usual choice would type into the
# real desktop instead.
tool=$1
macros=$2
failed=0
if ! sh "$(dirname "$0")/../support/with_xvfb.sh" "$tool" play --backend xtest "$macros" 3; then
  echo "korvanectl play under Xvfb failed"
  failed=1
fi
DISPLAY=:none "$tool" play --backend xtest "$macros" 3 2>/dev/null
status=$?
if [ "$status" -ne 1 ]; then
  echo "korvanectl play without a display: status $status (want 1)"
  failed=1
fi
exit $failed
