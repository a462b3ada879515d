# Checks for the test scripts (sourced, not run): one PASS/FAIL line per check, a count of
# failures, waits that poll with a bound instead of sleeping a fixed time, and the closing
# line that gives the script its exit status.

FAILS=0

pass() { echo "PASS: $1"; }
# fail NAME [DETAIL]
fail() { echo "FAIL: $1${2:+: $2}"; FAILS=$((FAILS + 1)); }
# check NAME COMMAND...: PASS when the command succeeds.
check() {
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

# wait_for SECONDS COMMAND...: polls the command every 0.1 s until it succeeds; false when
# the time runs out. Bounds are generous: on a loaded machine a window can take seconds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# finish [NAME]: the summary line and the exit status the test runner reads (NAME defaults
# to the script's file name). A script may define failure_context to print what helps after
# a failure (a trace's last lines).
finish() {
    local name=${1:-$(basename "$0" .sh)}
    if [ "$FAILS" -ne 0 ]; then
        declare -F failure_context >/dev/null && failure_context
        echo "$name: $FAILS check(s) failed"
        exit 1
    fi
    echo "$name: all checks passed"
    exit 0
}
