#!/usr/bin/env bash
# The examples of horavant-cli's manual page, kept in one file
# (data/man/horavant-cli.examples): each begins with a line "$ COMMAND" (a
# line ending in " \" goes on in the next), followed by what it prints,
# standard output and standard error together, under LC_ALL=C.
#
#   man_examples.sh roff FILE           the EXAMPLES section, for help2man
#   man_examples.sh run FILE DIR [BIN]  runs each example in DIR (with BIN
#                                       first on PATH) and compares what it
#                                       prints; exits 1 when one differs
set -euo pipefail
mode=$1 file=$2

# The examples as records: the command on one line (a continued line joined
# to the next, as the shell joins them), a tab, the expected output with each
# line break written as \n (read back by printf %b).
examples() {
    awk '
        function flush() { if (command != "") printf "%s\t%s\n", command, output; command = ""; output = "" }
        function take(text) { continued = sub(/ *\\$/, " ", text); command = command text }
        /^\$ / && !continued { flush(); take(substr($0, 3)); next }
        continued { sub(/^ +/, ""); take($0); next }
        { gsub(/\\/, "\\\\"); output = output $0 "\\n" }
        END { flush() }
    ' "$file"
}

case $mode in
roff)
    echo "[EXAMPLES]"
    echo "Run under LC_ALL=C in /usr/share/doc/horavant/examples, where the package"
    echo "puts a price file, a holiday file and a study:"
    # Shown as typed and as printed: backslashes escaped, a leading dot or
    # quote made plain text, minus signs marked as such.
    sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/" -e 's/-/\\-/g' "$file" |
        awk 'BEGIN { print ".PP\n.nf" } /^\$ / && NR > 1 { print "" } { print } END { print ".fi" }'
    ;;
run)
    dir=$3
    [ -n "${4:-}" ] && PATH="$(cd "$4" && pwd):$PATH"
    failures=0 count=0
    while IFS=$'\t' read -r command expected; do
        count=$((count + 1))
        expected=$(printf '%b' "$expected")
        actual=$(cd "$dir" && LC_ALL=C bash -c "$command" 2>&1) || true
        # CSV's CRLF line ends show as plain lines.
        actual=${actual//$'\r'/}
        if [ "$actual" != "${expected%$'\n'}" ]; then
            echo "FAIL: \$ $command" >&2
            diff <(echo "${expected%$'\n'}") <(echo "$actual") >&2 || true
            failures=$((failures + 1))
        fi
    done < <(examples)
    [ "$count" -gt 0 ] || { echo "no examples in $file" >&2; exit 1; }
    [ "$failures" -eq 0 ] || exit 1
    echo "$count examples of $file ran as shown"
    ;;
*)
    echo "usage: $0 roff FILE | run FILE DIR [BIN]" >&2
    exit 2
    ;;
esac
