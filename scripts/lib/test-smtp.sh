# Sourced by scripts/test. start_test_smtp FOLDER starts the tests' mail server
# (test_smtp_server.py, on Debian's python3-aiosmtpd) on a free loopback port, emptying FOLDER first;
# it exports FRONTGATE_TEST_SMTP_PORT and FRONTGATE_TEST_SMTP_DIR (the folder of received mails). The
# server ends by itself when the script that sourced this ends, however it ends.
start_test_smtp() {
    local work="$1"
    rm -rf "$work"
    mkdir -p "$work/mail"
    # The system interpreter: Debian's aiosmtpd is its module, whatever python3 comes first on PATH.
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/test_smtp_server.py" --folder "$work/mail" \
        --port-file "$work/port" --parent $$ >"$work/server.log" 2>&1 &
    local tries=0
    while [ ! -s "$work/port" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 $! 2>/dev/null; then
            echo "the tests' mail server did not start:" >&2
            cat "$work/server.log" >&2
            return 1
        fi
        sleep 0.1
    done
    export FRONTGATE_TEST_SMTP_PORT="$(cat "$work/port")"
    export FRONTGATE_TEST_SMTP_DIR="$work/mail"
}
