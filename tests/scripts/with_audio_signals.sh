#!/bin/sh
# INT and TERM sent to scripts/with-audio reach its command (TERM also what the
# command started), the script ends with the command, and the private sound
# server's folder is gone afterwards.
set -u
WITH_AUDIO=$1
WORK=$(mktemp -d)
leftovers=
finish() {
    for pid in $leftovers; do
        kill -KILL "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap finish EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Whether a process still runs: one that has ended but whose parent ended first
# may stay a zombie where the first process of the machine does not collect it.
runs() {
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
# Waits up to a minute (the machine may be busy) for a condition.
await() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || return 1
        sleep 0.1
    done
}

for sig in INT TERM; do
    out="$WORK/$sig"
    mkdir "$out"
    # Started the way a terminal starts it: INT not ignored.
    OUT="$out" env --default-signal=INT "$WITH_AUDIO" sh -c '
        trap "echo INT > \"\$OUT/got\"; exit 0" INT
        trap "echo TERM > \"\$OUT/got\"; exit 0" TERM
        echo $$ > "$OUT/command"
        sleep 1000 &
        echo $! > "$OUT/helper"
        echo "$XDG_RUNTIME_DIR" > "$OUT/runtime"
        : > "$OUT/ready"
        while :; do sleep 0.1; done' &
    script=$!
    leftovers="$leftovers $script"
    await '[ -f "$out/ready" ]' || fail "$sig: the command did not start"
    leftovers="$leftovers $(cat "$out/command") $(cat "$out/helper")"

    kill -s "$sig" "$script"
    await '! kill -0 "$script" 2>/dev/null' || fail "$sig: with-audio still runs a minute after the signal"
    wait "$script"
    status=$?
    [ "$status" -eq 0 ] || fail "$sig: with-audio ended with $status, not the command's 0"
    [ "$(cat "$out/got" 2>/dev/null)" = "$sig" ] || fail "$sig: the command did not receive it"
    if [ "$sig" = TERM ]; then
        await '! runs "$(cat "$out/helper")"' || fail "TERM: what the command started still runs"
    fi
    [ ! -e "$(cat "$out/runtime")" ] || fail "$sig: the sound server's folder is left behind"
    echo "PASS: $sig"
done
